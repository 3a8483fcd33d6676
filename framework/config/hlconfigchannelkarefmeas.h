/*
 * Declares the measurement kind. Its filter gets its typed reference and its copy from the
 * filter-of template, and its reference channel reports its kind through one shared static type
 * object.
 */
#pragma once

#include "framework/config/hlconfigchannelkaref.h"
#include "framework/config/hlconfigchannelkareffilter.h"
#include "measurement/config/kaconfigrefmeas.h"

// Admits the measurement the reference designates.
class HLConfigChannelKaRefMeasFilter
    : public HLConfigChannelKaRefFilterOf<HLConfigChannelKaRefMeasFilter, TkMeas::KaConfigRefMeas>
{
    Q_OBJECT

public:
    HLConfigChannelKaRefMeasFilter(HLConfigDeviceKa *devKa, TkMeas::KaConfigRefMeas *kaRef,
                                   QObject *parent = nullptr);

    // Copies the measurement number, its type and its acquisition channel's number.
    bool assignChannel(HLConfigChannel *ch) override;
    // Only the measurement channel type is offered for choosing.
    QStringList channelTypeIds() const override;

protected:
    bool acceptKind(HLConfigChannelKa *ch) const override;
};

// A reference ("ka_reftype_meas") to a measurement.
class HLConfigChannelKaRefMeas : public HLConfigChannelKaRef
{
    Q_OBJECT

public:
    HLConfigChannelKaRefMeas(HLConfigDeviceKa *devKa, TkMeas::KaConfigRefMeas *kaRef);

    static const HLConfigChannelKaRefType &refType();
    // Every instance answers with the same static kind object.
    const HLConfigChannelKaRefType &type() const override { return refType(); }
    QString channelDisplayName() const override;
};
