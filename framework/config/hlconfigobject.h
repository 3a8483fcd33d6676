#pragma once

#include "framework/config/hlstoredobject.h"

class HLConfig;

// A stored object of a configuration; its QObject parent is the given
// parent, else the configuration.
class HLConfigObject : public HLStoredObject
{
    Q_OBJECT

public:
    HLConfigObject(HLConfig *config, QObject *parent = nullptr);

    HLConfig *config() const { return m_config; }

protected:
    virtual void configLoad(const QJsonObject &json) = 0;
    virtual void configSave(QJsonObject &json) = 0;

private:
    void itemLoad(const QJsonObject &json) final { configLoad(json); }
    void itemSave(QJsonObject &json) final { configSave(json); }

    HLConfig *m_config;
};
