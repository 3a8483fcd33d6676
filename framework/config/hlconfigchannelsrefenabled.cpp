/*
 * Builds a dynamic list whose first filter admits enabled channels, ahead of the caller's filters.
 */
#include "framework/config/hlconfigchannelsrefenabled.h"

#include "framework/config/hlconfigchannelsfilterand.h"
#include "framework/config/hlconfigchannelsfilterenabled.h"

namespace {

QList<HLConfigChannelsFilter *> withEnabled(const QList<HLConfigChannelsFilter *> &filters)
{
    // A new filter for each list, put first, and adopted by the list along with the rest.
    QList<HLConfigChannelsFilter *> all{new HLConfigChannelsFilterEnabled(true)};
    all.append(filters);
    return all;
}

} // namespace

HLConfigChannelsRefEnabled::HLConfigChannelsRefEnabled(
        HLConfigChannelsRef *srcRef, const QList<HLConfigChannelsFilter *> &filters,
        QObject *parent)
    : HLConfigChannelsRefDynamicList(srcRef, withEnabled(filters), parent)
{ }

HLConfigChannelsRef *HLConfigChannelsRefEnabled::clone() const
{
    // A list whose source reference is gone gives no clone; the clone is made without a parent.
    if (!sourceRef())
        return nullptr;
    // The first filter is the enabled one the constructor adds again.
    return new HLConfigChannelsRefEnabled(sourceRef(), filter()->cloneFilters(1));
}
