#pragma once

#include <QList>
#include <QObject>
#include <QSet>

class HLConfigChannel;
class HLConfigChannelsRef;

// Watches the channels of one reference for their modified() notice, once
// for all who filter that reference's channels: each notice is passed on
// the next event-loop pass, and only while the reference still lists the
// channel (a channel removed or deleted since is not looked at). So a
// configuration with many filtered lists over one reference holds one
// connection per channel instead of one per channel and list.
class HLConfigChannelsWatch : public QObject
{
    Q_OBJECT

public:
    explicit HLConfigChannelsWatch(HLConfigChannelsRef *ref);
    ~HLConfigChannelsWatch() override;

signals:
    void channelModified(HLConfigChannel *ch);

private slots:
    void onChannelsAppend(QList<HLConfigChannel *> chs);
    void onChannelsRemoved(QList<HLConfigChannel *> chs);
    void onChannelModified();

private:
    void watch(HLConfigChannel *ch);

    QSet<const QObject *> m_watched;
};
