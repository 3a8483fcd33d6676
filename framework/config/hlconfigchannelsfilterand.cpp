#include "framework/config/hlconfigchannelsfilterand.h"

HLConfigChannelsFilterAnd::HLConfigChannelsFilterAnd(const QList<HLConfigChannelsFilter *> &filters,
                                                     QObject *parent)
    : HLConfigChannelsFilter(parent)
{
    for (HLConfigChannelsFilter *filter : filters) {
        if (!filter)
            continue;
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
    return new HLConfigChannelsFilterAnd(cloneFilters());
}
