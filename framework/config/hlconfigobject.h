#pragma once

#include "framework/config/hlconfigref.h"
#include "framework/config/hlstoredobject.h"

// A stored object of a configuration; its QObject parent is the given
// parent, else the configuration, so it goes with the configuration.
class HLConfigObject : public HLStoredObject, public HLConfigRef
{
    Q_OBJECT

public:
    explicit HLConfigObject(HLConfig *config, QObject *parent = nullptr);
    ~HLConfigObject() override;

protected:
    virtual void configLoad(const QJsonObject &obj, TkError &err) = 0;
    virtual void configSave(QJsonObject &obj) = 0;

private:
    void objectLoad(const QJsonObject &obj, TkError &err) final { configLoad(obj, err); }
    void objectSave(QJsonObject &obj) final { configSave(obj); }
};
