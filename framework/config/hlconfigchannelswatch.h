#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVector>

class HLConfigChannel;
class HLConfigChannelsRef;
class HLConfigChannelsRefDynamicList;

// Watches the channels of one reference for their modified() notice, once
// for all who filter that reference's channels: each notice is passed on
// the next event-loop pass, and only while the reference still lists the
// channel (a channel removed or deleted since is not looked at). So a
// configuration with many filtered lists over one reference holds one
// connection per channel instead of one per channel and list. A filtered
// list is shown only the changes of channels of the types its filter may
// accept, so a change costs what the lists that can care about it cost.
class HLConfigChannelsWatch : public QObject
{
    Q_OBJECT

public:
    explicit HLConfigChannelsWatch(HLConfigChannelsRef *ref);
    ~HLConfigChannelsWatch() override;

    // Shows the list the changes of channels of the given types (of every
    // type for none), until the list is destroyed.
    void addList(HLConfigChannelsRefDynamicList *list, const QStringList &typeIds);

signals:
    void channelModified(HLConfigChannel *ch);

private slots:
    void onChannelsAppend(QList<HLConfigChannel *> chs);
    void onChannelsRemoved(QList<HLConfigChannel *> chs);
    void onChannelModified();

private:
    void watch(HLConfigChannel *ch);

    using Lists = QVector<QPointer<HLConfigChannelsRefDynamicList>>;
    // Shows ch to each list still there while the reference lists ch; drops
    // the entries of lists gone.
    void deliver(Lists &lists, HLConfigChannel *ch);

    QSet<const QObject *> m_watched;
    QHash<QString, Lists> m_byType;
    Lists m_anyType;
};
