#pragma once

#include "framework/config/hlconfigchannelsfilter.h"

#include <QPointer>

class HLConfigChannelsRef;

// Refuses the channels another reference lists and, with checkSources, the
// channels computed from one of them. Without a reference it accepts all.
class HLConfigChannelsFilterExcludeRef : public HLConfigChannelsFilter
{
    Q_OBJECT

public:
    HLConfigChannelsFilterExcludeRef(HLConfigChannelsRef *ref, bool checkSources);

    bool accept(HLConfigChannel *ch) override;
    HLConfigChannelsFilter *clone() const override;

private:
    QPointer<HLConfigChannelsRef> m_ref;
    bool m_checkSources;
};
