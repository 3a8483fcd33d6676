#pragma once

#include <QList>
#include <QObject>

class HLConfigChannelsSource;

// The channel sources of all configured devices, in the order of the device
// tree (not owned).
class HLConfigChannelsSourceList : public QObject
{
    Q_OBJECT

public:
    explicit HLConfigChannelsSourceList(QObject *parent = nullptr);

    const QList<const HLConfigChannelsSource *> &sources() const { return m_sources; }

signals:
    void channelsSrcAppend(const HLConfigChannelsSource *src);
    void channelsSrcRemoved(const HLConfigChannelsSource *src);
    void channelsSrcMoved(QList<const HLConfigChannelsSource *> srcList);

public slots:
    // An index outside the list appends.
    void addChannelsSrc(const HLConfigChannelsSource &src, int idx);
    void removeChannelsSrc(const HLConfigChannelsSource &src);
    // Moves cnt entries from index from to index to (counted after they are
    // taken out). Indices outside the list are clamped to it.
    void moveChannelSrc(int from, int to, int cnt);

private:
    QList<const HLConfigChannelsSource *> m_sources;
};
