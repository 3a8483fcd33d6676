/*
 * Holds the instance reference of one configuration object and ties it to a registry. Loading
 * reads either a nested reference object or a bare id, but only before registration.
 * registerInstance then enters the loaded id or draws a fresh one, and unregisterInstance gives it
 * back.
 */
#include "framework/config/hlobjectinstance.h"

#include "framework/config/hlconfigkeys.h"
#include "framework/config/hlobjectinstanceregistry.h"

#include <QJsonValue>

namespace {

const QLatin1String keyInstanceRef = HLConfigKeys::instanceRef();
const QLatin1String keyInstanceNameKey = HLConfigKeys::instanceNameKey();

} // namespace

HLObjectInstance::HLObjectInstance(HLObjectInstanceRegistry *registry,
                                   const HLObjectInstanceRef &ref)
    : m_registry(registry)
    , m_ref(ref)
{ }

HLObjectInstance::~HLObjectInstance() = default;

void HLObjectInstance::protLoad(const QJsonObject &obj, TkError &err)
{
    if (m_registered)
        return;
    // A stored nested reference is read whole. Otherwise only an id is read from the name key, and
    // type and scope stay as they were.
    if (obj.contains(keyInstanceRef))
        m_ref.loadFrom(obj.value(keyInstanceRef).toObject(), err);
    else
        m_ref.setId(HLObjectInstanceRef::idFromJson(obj.value(keyInstanceNameKey)));
}

void HLObjectInstance::protSave(QJsonObject &obj)
{
    if (m_ref.isValid())
        saveSubItem(obj, &m_ref, keyInstanceRef);
}

void HLObjectInstance::registerInstance(TkError &err)
{
    if (m_registered || !m_registry)
        return;
    // The error goes to a local first, so registration is judged by this call alone and not by an
    // error already in err.
    if (m_ref.instanceId() > 0) {
        TkError own;
        m_registry->registerInstance(m_ref, own);
        m_registered = own.isSuccess();
        err.keepFirst(own);
        return;
    }
    // Without a positive id a new one is taken; this path sets no error.
    m_ref.setId(m_registry->newInstanceId(m_ref.objType()));
    m_registered = true;
}

void HLObjectInstance::unregisterInstance()
{
    if (!m_registered)
        return;
    m_registry->unregisterInstance(m_ref);
    m_registered = false;
}
