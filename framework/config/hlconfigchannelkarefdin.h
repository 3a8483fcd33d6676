/*
 * Declares the discrete-input reference and its filter. The filter's acceptKind compares the input
 * number, and assignChannel stores the number of a chosen input.
 */
#pragma once

#include "framework/config/hlconfigchannelkaref.h"
#include "framework/config/hlconfigchannelkareffilter.h"
#include "measurement/config/kaconfigref.h"

// Admits the discrete input the reference designates.
class HLConfigChannelKaRefDinFilter
    : public HLConfigChannelKaRefFilterOf<HLConfigChannelKaRefDinFilter, TkMeas::KaConfigRefDin>
{
    Q_OBJECT

public:
    // Created with no parent by the reference, so the dynamic list owns it.
    HLConfigChannelKaRefDinFilter(HLConfigDeviceKa *devKa, TkMeas::KaConfigRefDin *kaRef,
                                  QObject *parent = nullptr);

    // Returns false for anything but a discrete input, or when the reference is gone.
    bool assignChannel(HLConfigChannel *ch) override;
    QStringList channelTypeIds() const override;

protected:
    // Gets only module channels from the base accept().
    bool acceptKind(HLConfigChannelKa *ch) const override;
};

// A reference ("ka_reftype_din_ch") to a discrete input.
class HLConfigChannelKaRefDin : public HLConfigChannelKaRef
{
    Q_OBJECT

public:
    HLConfigChannelKaRefDin(HLConfigDeviceKa *devKa, TkMeas::KaConfigRefDin *kaRef);

    static const HLConfigChannelKaRefType &refType();
    const HLConfigChannelKaRefType &type() const override { return refType(); }
    QString channelDisplayName() const override;
};
