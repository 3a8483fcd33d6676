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

signals:
    void channelsAppend(QList<HLConfigChannel *> chs);
    void channelsRemoved(QList<HLConfigChannel *> chs);
    void channelsMoved(QList<HLConfigChannel *> chs);
    void enabledChannelsAppend(QList<HLConfigChannel *> chs);
    void enabledChannelsRemoved(QList<HLConfigChannel *> chs);
    void enabledChannelsMoved(QList<HLConfigChannel *> chs);

private slots:
    void onChEnableStateChanged(bool en);
    void onSrcAppend(const HLConfigChannelsSource *src);
    void onSrcRemoved(const HLConfigChannelsSource *src);
    void onSrcMoved(QList<const HLConfigChannelsSource *> srcList);
    void onSrcEnableStateChanged(bool en);
    void onChsAppend(QList<HLConfigChannel *> chs);
    void onChsRemoved(QList<HLConfigChannel *> chs);
    void onChsMoved(QList<HLConfigChannel *> chs);

private:
    static bool isChannelEnabled(HLConfigChannel *ch);
    int positionOf(HLConfigChannel *ch) const;
    void insertChannels(const QList<HLConfigChannel *> &chs);
    void removeChannels(const QList<HLConfigChannel *> &chs);
    void moveChannels(const QList<HLConfigChannel *> &chs);
    const HLConfigChannelsSource *senderSource() const;

    QList<HLConfigChannel *> m_channels;
    // Each listed channel's enabled state as last announced.
    QHash<HLConfigChannel *, bool> m_enabled;
    QList<HLConfigChannelsSourceList *> m_sourceLists;
};
