/*
 * Keeps one reference channel per module reference of a followed kind. Each reference in the
 * registry at construction gets a channel, and so does each one appended later. A channel is
 * detached and dropped when the registry reports its reference removed. The kind is picked by
 * matching the reference's type id against the registered kinds.
 */
#include "framework/config/hlconfigchannelkarefsctl.h"

#include "framework/config/hlconfigchannelkaref.h"
#include "framework/config/hlconfigchannelkareftype.h"
#include "framework/config/hlconfigdeviceka.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kaconfigref.h"
#include "measurement/config/kaconfigrefctl.h"

HLConfigChannelKaRefsCtl::HLConfigChannelKaRefsCtl(HLConfigDeviceKa *devKa)
    : HLConfigObject(devKa->config(), devKa)
    , m_devKa(devKa)
{
    TkMeas::KaConfigRefCtl *registry = devKa->kaConfig()->refCtl();
    // Connected before the walk below, so the channels cover references present now and any that
    // arrive afterwards.
    connect(registry, &TkMeas::KaConfigRefCtl::refAppend, this, &HLConfigChannelKaRefsCtl::addRef);
    connect(registry, &TkMeas::KaConfigRefCtl::refRemoved, this,
            &HLConfigChannelKaRefsCtl::removeRef);
    for (TkMeas::KaConfigRef *ref : registry->refs())
        addRef(ref);
}

HLConfigChannelKaRefsCtl::~HLConfigChannelKaRefsCtl() = default;

void HLConfigChannelKaRefsCtl::addRef(TkMeas::KaConfigRef *refCfg)
{
    const QString id = refCfg->refTypeId();
    // The first kind with a matching id decides. If its create rejects the reference's class, no
    // channel is made and no other kind is tried, and an id no kind handles is ignored.
    for (const HLConfigChannelKaRefType *kind : HLConfigChannelKaRefType::all()) {
        if (kind->refTypeId() != id)
            continue;
        if (HLConfigChannelKaRef *ch = kind->create(m_devKa, refCfg))
            m_refs.append(ch);
        return;
    }
}

void HLConfigChannelKaRefsCtl::removeRef(TkMeas::KaConfigRef *refCfg)
{
    for (int i = 0; i < m_refs.size(); ++i) {
        HLConfigChannelKaRef *ch = m_refs.at(i);
        // Matched by the configuration object it wraps; a reference that never got a channel
        // changes nothing.
        if (ch->kaRef() != refCfg)
            continue;
        // Taken out of the list first, so refs() does not list a channel that is waiting for
        // deletion.
        m_refs.removeAt(i);
        ch->detach();
        ch->deleteLater();
        return;
    }
}
