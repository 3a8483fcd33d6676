/*
 * Declares the acquisition-channel reference and its filter. The filter's acceptKind decides which
 * channels match, and assignChannel writes a chosen channel into the reference.
 */
#pragma once

#include "framework/config/hlconfigchannelkaref.h"
#include "framework/config/hlconfigchannelkareffilter.h"
#include "measurement/config/kaconfigrefacqch.h"

// Admits the acquisition channel the reference designates.
class HLConfigChannelKaRefAcqFilter
    : public HLConfigChannelKaRefFilterOf<HLConfigChannelKaRefAcqFilter, TkMeas::KaConfigRefAcqCh>
{
    Q_OBJECT

public:
    // The reference passes no parent, leaving ownership to its dynamic list.
    HLConfigChannelKaRefAcqFilter(HLConfigDeviceKa *devKa, TkMeas::KaConfigRefAcqCh *kaRef,
                                  QObject *parent = nullptr);

    // Returns false and leaves the reference unchanged when there is no reference, or for anything
    // but an acquisition channel with a config.
    bool assignChannel(HLConfigChannel *ch) override;
    QStringList channelTypeIds() const override;

protected:
    bool acceptKind(HLConfigChannelKa *ch) const override;
};

// A reference ("ka_reftype_acq_ch") to an acquisition channel.
class HLConfigChannelKaRefAcq : public HLConfigChannelKaRef
{
    Q_OBJECT

public:
    HLConfigChannelKaRefAcq(HLConfigDeviceKa *devKa, TkMeas::KaConfigRefAcqCh *kaRef);

    static const HLConfigChannelKaRefType &refType();
    const HLConfigChannelKaRefType &type() const override { return refType(); }
    QString channelDisplayName() const override;
};
