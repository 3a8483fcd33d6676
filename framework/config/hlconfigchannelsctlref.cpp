/*
 * Exposes a channel tracker's list as a channel reference. The tracker's channel signals are
 * relayed as the reference's own, and each query is forwarded to the tracker. The tracker is held
 * through a guarded pointer, so once it is gone the reference reports no channels and no order,
 * and cloning it gives null.
 */
#include "framework/config/hlconfigchannelsctlref.h"

#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchannelsctl.h"

HLConfigChannelsCtlRef::HLConfigChannelsCtlRef(HLConfig *cfg, HLConfigChannelsCtl *ctl,
                                               QObject *parent)
    : HLConfigChannelsRef(cfg, parent)
    , m_ctl(ctl)
{
    connect(ctl, &HLConfigChannelsCtl::channelsAppend, this, &HLConfigChannelsRef::channelsAppend);
    connect(ctl, &HLConfigChannelsCtl::channelsRemoved, this,
            &HLConfigChannelsRef::channelsRemoved);
    connect(ctl, &HLConfigChannelsCtl::channelsMoved, this, &HLConfigChannelsRef::channelsMoved);
}

HLConfigChannelsCtlRef::~HLConfigChannelsCtlRef() = default;

QList<HLConfigChannel *> HLConfigChannelsCtlRef::channels() const
{
    return m_ctl ? m_ctl->channels() : QList<HLConfigChannel *>();
}

HLConfigChannelsRef *HLConfigChannelsCtlRef::clone() const
{
    // The clone gets no parent, so the caller owns it.
    return m_ctl ? new HLConfigChannelsCtlRef(config(), m_ctl) : nullptr;
}

bool HLConfigChannelsCtlRef::channelOrder(const HLConfigChannel *ch, qint64 *order) const
{
    return m_ctl && m_ctl->channelOrder(ch, order);
}
