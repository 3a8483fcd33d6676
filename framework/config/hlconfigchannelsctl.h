#pragma once

#include <QHash>
#include <QList>
#include <QObject>

class HLConfigChannel;
class HLConfigChannelsSource;
class HLConfigChannelsSourceList;

// One ordered list of the channels of every enabled source of the source
// lists it follows, with notices of channels that appear, disappear, move
// and change their enabled state. Enabled notices are sent on transitions
// only.
class HLConfigChannelsCtl : public QObject
{
    Q_OBJECT

public:
    explicit HLConfigChannelsCtl(QObject *parent = nullptr);
    ~HLConfigChannelsCtl() override;

    // Follows the list and takes in the sources already listed.
    void addSourceList(HLConfigChannelsSourceList *list);

    const QList<HLConfigChannel *> &channels() const { return m_channels; }
    QList<HLConfigChannel *> enabledChannels() const;
    // A number that grows with ch's position in channels(), found from its
    // source's place and its own place in the source, without walking the
    // list; false when ch is not listed.
    bool channelOrder(const HLConfigChannel *ch, qint64 *order) const;

signals:
    void channelsAppend(QList<HLConfigChannel *> chs);
    void channelsRemoved(QList<HLConfigChannel *> chs);
    void channelsMoved(QList<HLConfigChannel *> chs);
    void enabledChannelsAppend(QList<HLConfigChannel *> chs);
    void enabledChannelsRemoved(QList<HLConfigChannel *> chs);
    void enabledChannelsMoved(QList<HLConfigChannel *> chs);

private slots:
    void onSrcAppend(const HLConfigChannelsSource *src);
    void onSrcRemoved(const HLConfigChannelsSource *src);
    void onSrcMoved(QList<const HLConfigChannelsSource *> srcList);
    void onChsRemoved(QList<HLConfigChannel *> chs);

private:
    // Each told which source or channel spoke.
    void onChEnableStateChanged(HLConfigChannel *ch);
    void onSrcEnableStateChanged(const HLConfigChannelsSource *src, bool en);
    void onChsAppend(const HLConfigChannelsSource *src, const QList<HLConfigChannel *> &chs);
    void onChsMoved(const HLConfigChannelsSource *src, const QList<HLConfigChannel *> &chs);

    static bool isChannelEnabled(HLConfigChannel *ch);
    int positionOf(HLConfigChannel *ch) const;
    void insertChannels(const QList<HLConfigChannel *> &chs);
    void removeChannels(const QList<HLConfigChannel *> &chs);
    void moveChannels(const QList<HLConfigChannel *> &chs);

    QList<HLConfigChannel *> m_channels;
    // Each listed channel's enabled state as last announced; it also tells
    // which channels are listed.
    QHash<HLConfigChannel *, bool> m_enabled;
    QList<HLConfigChannelsSourceList *> m_sourceLists;
    // Each source's place among those of all lists, made again on first use
    // after the sources changed.
    mutable QHash<const HLConfigChannelsSource *, int> m_sourcePlaces;
    mutable bool m_sourcePlacesValid = false;
};
