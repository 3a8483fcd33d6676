/*
 * Creates the device controller, the channel tracker and the channels reference as children, hands
 * the tracker the device controller's source list once at construction, and packs the registry and
 * scope into the context used for device instances.
 */
#include "framework/config/hlconfig.h"

#include "framework/config/hlconfigchannelsctl.h"
#include "framework/config/hlconfigchannelsctlref.h"
#include "framework/config/hlconfigdevicesctl.h"

#include <utility>

// The reference receives m_channelsCtl while it is being built; this works only because the header
// declares m_channelsCtl before m_channelsRef.
HLConfig::HLConfig(QObject *parent)
    : QObject(parent)
    , m_devicesCtl(new HLConfigDevicesCtl(this))
    , m_channelsCtl(new HLConfigChannelsCtl(this))
    , m_channelsRef(new HLConfigChannelsCtlRef(this, m_channelsCtl, this))
{
    m_channelsCtl->addSourceList(m_devicesCtl->sourceList());
}

HLConfig::~HLConfig()
{
    delete m_devicesCtl;
    m_devicesCtl = nullptr;
    // The reference is deleted before the tracker it was built over.
    delete std::exchange(m_channelsRef, nullptr);
    delete std::exchange(m_channelsCtl, nullptr);
}

HLConfigInstanceContext HLConfig::deviceInstanceContext()
{
    HLConfigInstanceContext context;
    context.config = this;
    context.registry = &m_registry;
    // The scope is copied when this is called, so a later setScope() does not reach contexts
    // already handed out.
    context.scope = m_scope;
    return context;
}
