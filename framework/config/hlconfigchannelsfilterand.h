#pragma once

#include "framework/config/hlconfigchannelsfilter.h"

#include <QList>

// Accepts what every sub-filter accepts (everything without sub-filters).
// It adopts its sub-filters and passes on their modified().
class HLConfigChannelsFilterAnd : public HLConfigChannelsFilter
{
    Q_OBJECT

public:
    explicit HLConfigChannelsFilterAnd(const QList<HLConfigChannelsFilter *> &filters,
                                       QObject *parent = nullptr);

    const QList<HLConfigChannelsFilter *> &filters() const { return m_filters; }
    bool accept(HLConfigChannel *ch) override;
    HLConfigChannelsFilter *clone() const override;
    // The types all restricting sub-filters have in common.
    QStringList channelTypeIds() const override;
    // The scope keys all restricting sub-filters have in common.
    QStringList scopeKeys() const override;
    // Clones of the sub-filters from index first on, without parent.
    QList<HLConfigChannelsFilter *> cloneFilters(int first = 0) const;

private:
    QList<HLConfigChannelsFilter *> m_filters;
};
