/*
 * Declares the event reference and its filter. The filter's acceptKind matches on the event
 * number, and assignChannel stores the number of a chosen event.
 */
#pragma once

#include "framework/config/hlconfigchannelkaref.h"
#include "framework/config/hlconfigchannelkareffilter.h"
#include "measurement/config/kaconfigref.h"

// Admits the event the reference designates.
class HLConfigChannelKaRefEventFilter
    : public HLConfigChannelKaRefFilterOf<HLConfigChannelKaRefEventFilter, TkMeas::KaConfigRefEvent>
{
    Q_OBJECT

public:
    // The reference creates this filter without a parent, and the dynamic list takes ownership.
    HLConfigChannelKaRefEventFilter(HLConfigDeviceKa *devKa, TkMeas::KaConfigRefEvent *kaRef,
                                    QObject *parent = nullptr);

    // Returns false for a non-event channel or a gone reference.
    bool assignChannel(HLConfigChannel *ch) override;
    QStringList channelTypeIds() const override;

protected:
    // Called from accept() only for module channels.
    bool acceptKind(HLConfigChannelKa *ch) const override;
};

// A reference ("ka_reftype_evt") to an event.
class HLConfigChannelKaRefEvent : public HLConfigChannelKaRef
{
    Q_OBJECT

public:
    HLConfigChannelKaRefEvent(HLConfigDeviceKa *devKa, TkMeas::KaConfigRefEvent *kaRef);

    static const HLConfigChannelKaRefType &refType();
    const HLConfigChannelKaRefType &type() const override { return refType(); }
    QString channelDisplayName() const override;
};
