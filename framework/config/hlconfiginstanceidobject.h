#pragma once

#include "framework/config/hlconfiginstancecontext.h"
#include "framework/config/hlconfigobject.h"
#include "framework/config/hlobjectinstance.h"

// A configuration object that owns a registered instance id. Its type and
// scope are fixed: loading takes only the id. Whoever puts the object into
// the configuration registers it, and unregisters it before deleting it.
class HLConfigInstanceIDObject : public HLConfigObject
{
    Q_OBJECT

public:
    HLConfigInstanceIDObject(const HLConfigInstanceContext &context, const QString &objType,
                             QObject *parent, qint64 id);
    ~HLConfigInstanceIDObject() override;

    const HLObjectInstance &instance() const { return m_instance; }
    qint64 instanceId() const { return m_instance.ref().instanceId(); }
    bool isRegistered() const { return m_instance.isRegistered(); }
    // The type name followed directly by the decimal id ("Device3").
    QString instanceText() const;

    // Emits registerd() whenever the object is registered afterwards (also
    // when it was already); a refused id emits nothing.
    virtual void registerInstance(TkError &err);
    virtual void unregisterInstance();

signals:
    void registerd();
    void unregistered();

protected:
    virtual void instLoad(const QJsonObject &obj, TkError &err) = 0;
    virtual void instSave(QJsonObject &obj) = 0;

    void configLoad(const QJsonObject &obj, TkError &err) final;
    void configSave(QJsonObject &obj) final;

private:
    HLObjectInstance m_instance;
};
