/*
 * Combines sub-filters by conjunction. accept stops at the first refusal, and clone copies every
 * sub-filter. The type and scope-key restrictions are intersected over only those sub-filters that
 * restrict at all.
 */
#include "framework/config/hlconfigchannelsfilterand.h"

HLConfigChannelsFilterAnd::HLConfigChannelsFilterAnd(const QList<HLConfigChannelsFilter *> &filters,
                                                     QObject *parent)
    : HLConfigChannelsFilter(parent)
{
    for (HLConfigChannelsFilter *filter : filters) {
        // Null entries are skipped, so they are neither adopted nor asked.
        if (!filter)
            continue;
        // Reparented to this filter, so deleting the conjunction deletes them too.
        filter->setParent(this);
        connect(filter, &HLConfigChannelsFilter::modified, this, &HLConfigChannelsFilter::modified);
        m_filters.append(filter);
    }
}

bool HLConfigChannelsFilterAnd::accept(HLConfigChannel *ch)
{
    for (HLConfigChannelsFilter *filter : qAsConst(m_filters)) {
        if (!filter->accept(ch))
            return false;
    }
    return true;
}

QList<HLConfigChannelsFilter *> HLConfigChannelsFilterAnd::cloneFilters(int first) const
{
    QList<HLConfigChannelsFilter *> copies;
    for (int i = first; i < m_filters.size(); ++i)
        copies.append(m_filters.at(i)->clone());
    return copies;
}

HLConfigChannelsFilter *HLConfigChannelsFilterAnd::clone() const
{
    // cloneFilters returns parentless copies, and the new conjunction adopts them.
    return new HLConfigChannelsFilterAnd(cloneFilters());
}

namespace {

// What every restricting list allows (an empty list allows anything); no
// common entry gives one no channel has, never "any".
template<typename Get>
QStringList common(const QList<HLConfigChannelsFilter *> &filters, Get get)
{
    bool restricted = false;
    QStringList ids;
    for (const HLConfigChannelsFilter *filter : filters) {
        const QStringList own = get(filter);
        if (own.isEmpty())
            continue;
        if (!restricted) {
            ids = own;
            restricted = true;
            continue;
        }
        // Walked backwards so that removeAt does not shift entries still to be checked. For
        // example, ids {a,b,c} against own {b,c}: a is removed and {b,c} remains.
        for (int i = ids.size() - 1; i >= 0; --i) {
            if (!own.contains(ids.at(i)))
                ids.removeAt(i);
        }
    }
    // An empty intersection must not read as "any", so a single empty-string entry is added and
    // the result still counts as restricting.
    if (restricted && ids.isEmpty())
        ids.append(QString());
    return ids;
}

} // namespace

QStringList HLConfigChannelsFilterAnd::channelTypeIds() const
{
    return common(m_filters, [](const HLConfigChannelsFilter *f) { return f->channelTypeIds(); });
}

QStringList HLConfigChannelsFilterAnd::scopeKeys() const
{
    return common(m_filters, [](const HLConfigChannelsFilter *f) { return f->scopeKeys(); });
}
