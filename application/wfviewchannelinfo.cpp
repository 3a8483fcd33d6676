/*
 * Holds one channel's module reference, poll task and configuration, and derives display texts
 * from the configuration. selectionKey joins the module and channel names into the key under which
 * the selection model stores the channel's tick.
 */
#include "application/wfviewchannelinfo.h"

#include "application/kadevicepolltask.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kamoduletypeinfo.h"

using namespace TkMeas;

WfViewChannelInfo::WfViewChannelInfo(QSharedPointer<DeviceRef> ref, KaDevicePollTask *task,
                                     QSharedPointer<KaModuleConfig> cfg, int channelIndex)
    : m_channelIndex(channelIndex)
    , m_ref(std::move(ref))
    , m_task(task)
    , m_cfg(std::move(cfg))
{ }

KaDevicePollTask *WfViewChannelInfo::pollTask() const
{
    // QPointer turns null when the task object is deleted, so every caller must check the result.
    return m_task.data();
}

QString WfViewChannelInfo::channelName() const
{
    // Any link in this chain may be missing. A null link, or an index outside the channel list,
    // gives an empty name.
    const auto *root = m_cfg ? qobject_cast<const KaConfig *>(m_cfg->devSpecificConfig()) : nullptr;
    const KaAcqConfig *acq = root ? root->acqConfig() : nullptr;
    if (!acq || m_channelIndex < 0 || m_channelIndex >= acq->channels().size())
        return QString();
    const KaAcqChannelConfig *channel = acq->channels().at(m_channelIndex);
    return channel ? channel->displayName() : QString();
}

QString WfViewChannelInfo::moduleName() const
{
    const auto *root = m_cfg ? qobject_cast<const KaConfig *>(m_cfg->devSpecificConfig()) : nullptr;
    const KaModuleTypeInfo *type = root ? root->moduleTypeInfo() : nullptr;
    // Only a network service reference carries an instance name. Any other kind of reference
    // leaves the brackets empty, as in "Name ()".
    const auto *netSvc = dynamic_cast<const KaDeviceRefNetSvc *>(m_ref.data());
    return QStringLiteral("%1 (%2)").arg(type ? type->deviceModificationName() : QString(),
                                         netSvc ? netSvc->instanceName() : QString());
}

QString WfViewChannelInfo::selectionKey() const
{
    return moduleName() + QLatin1Char('_') + channelName();
}
