/*
 * Keeps the ordered, non-owning list of channel sources and announces each addition, removal and
 * move.
 */
#include "framework/config/hlconfigchannelssourcelist.h"

#include <QtGlobal>

HLConfigChannelsSourceList::HLConfigChannelsSourceList(QObject *parent)
    : QObject(parent)
{ }

void HLConfigChannelsSourceList::addChannelsSrc(const HLConfigChannelsSource &src, int idx)
{
    // An index equal to the size is accepted and appends, the same as an index outside.
    if (idx < 0 || idx > m_sources.size())
        idx = m_sources.size();
    m_sources.insert(idx, &src);
    emit channelsSrcAppend(&src);
}

void HLConfigChannelsSourceList::removeChannelsSrc(const HLConfigChannelsSource &src)
{
    // Nothing is announced for a source that is not listed.
    if (!m_sources.removeOne(&src))
        return;
    emit channelsSrcRemoved(&src);
}

void HLConfigChannelsSourceList::moveChannelSrc(int from, int to, int cnt)
{
    QList<const HLConfigChannelsSource *> moved;
    // For example, with sources A B C D, from 1, to 0 and cnt 2: B and C are taken out, leaving A
    // D, then inserted at 0, giving B C A D.
    from = qBound(0, from, m_sources.size());
    cnt = qMin(cnt, m_sources.size() - from);
    for (int i = 0; i < cnt; ++i)
        moved.append(m_sources.takeAt(from));
    to = qBound(0, to, m_sources.size());
    for (int i = 0; i < moved.size(); ++i)
        m_sources.insert(to + i, moved.at(i));
    emit channelsSrcMoved(moved);
}
