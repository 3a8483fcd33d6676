/*
 * Binds a configuration object to an instance id in the context's registry and stores that id next
 * to the object's own data.
 */
#include "framework/config/hlconfiginstanceidobject.h"

HLConfigInstanceIDObject::HLConfigInstanceIDObject(const HLConfigInstanceContext &context,
                                                   const QString &objType, QObject *parent,
                                                   qint64 id)
    : HLConfigObject(context.config, parent)
    , m_instance(context.registry, HLObjectInstanceRef(objType, context.scope, true, id))
{ }

HLConfigInstanceIDObject::~HLConfigInstanceIDObject() = default;

QString HLConfigInstanceIDObject::instanceText() const
{
    return m_instance.ref().objType() + QString::number(instanceId());
}

void HLConfigInstanceIDObject::registerInstance(TkError &err)
{
    m_instance.registerInstance(err);
    // Success is judged by the registered state, not by err.
    if (m_instance.isRegistered())
        emit registerd();
}

void HLConfigInstanceIDObject::unregisterInstance()
{
    m_instance.unregisterInstance();
    // unregistered() is emitted even when the object was not registered.
    emit unregistered();
}

void HLConfigInstanceIDObject::configLoad(const QJsonObject &obj, TkError &err)
{
    // The instance part is read first, and the subclass data is loaded even when reading it fails.
    m_instance.loadFrom(obj, err);
    instLoad(obj, err);
}

void HLConfigInstanceIDObject::configSave(QJsonObject &obj)
{
    m_instance.saveTo(obj);
    instSave(obj);
}
