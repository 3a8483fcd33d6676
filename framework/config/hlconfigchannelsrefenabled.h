#pragma once

#include "framework/config/hlconfigchannelsrefdynamiclist.h"

// A dynamic list that admits enabled channels only, before its own filters.
class HLConfigChannelsRefEnabled : public HLConfigChannelsRefDynamicList
{
    Q_OBJECT

public:
    HLConfigChannelsRefEnabled(HLConfigChannelsRef *srcRef,
                               const QList<HLConfigChannelsFilter *> &filters,
                               QObject *parent = nullptr);

    // Keeps the extra filters (its own copies of them).
    HLConfigChannelsRef *clone() const override;
};
