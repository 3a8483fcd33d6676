#pragma once

#include "framework/config/hlconfigchannelsfilter.h"

#include <QPointer>

class HLConfigDevice;

// Admits the module-family channels a device may use: its own, and those
// other modules publish for the given kind of data exchange.
class HLConfigChannelFilterKaExch : public HLConfigChannelsFilter
{
    Q_OBJECT

public:
    HLConfigChannelFilterKaExch(HLConfigDevice *device, int pubKind, QObject *parent = nullptr);

    HLConfigDevice *device() const;
    int pubKind() const { return m_pubKind; }

    bool accept(HLConfigChannel *ch) override;
    HLConfigChannelsFilter *clone() const override;

private:
    int m_pubKind;
    QPointer<HLConfigDevice> m_device;
};
