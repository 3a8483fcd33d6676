#pragma once

#include "framework/config/hlconfigobject.h"

#include <QList>

class HLConfigChannel;
class HLConfigChannelsRefPlugin;
class HLConfigChannelsWatch;

// Where the channels of a notice stand, for a reference that may list one
// channel more than once: there the channels alone do not tell which rows
// changed. Appended: the rows the channels now take; removed: the rows they
// left (counted before the removal); both one per channel, ascending.
// Moved: one step per moved channel, in the order the steps were made, each
// taking the row in rows out and putting it at the row in targets.
struct HLConfigChannelsRefRows
{
    QList<int> rows;
    QList<int> targets;
};

// A live, ordered set of configuration channels that announces channels
// appended, removed and moved. It does not own the channels.
class HLConfigChannelsRef : public HLConfigObject
{
    Q_OBJECT

public:
    HLConfigChannelsRef(HLConfig *cfg, QObject *parent);
    ~HLConfigChannelsRef() override;

    // The kind of this reference, or null.
    virtual HLConfigChannelsRefPlugin *plugin() const = 0;
    virtual QList<HLConfigChannel *> channels() const = 0;
    // A new reference of the same kind over the same channels, with its own
    // filters.
    virtual HLConfigChannelsRef *clone() const = 0;
    // The reference this one is built on.
    virtual HLConfigChannelsRef *baseRef() = 0;
    virtual bool isFiltered() const;
    virtual bool contains(HLConfigChannel *ch) const;
    virtual HLConfigChannel *findByKey(const QString &key) const;
    virtual int indexOf(HLConfigChannel *ch) const;
    // The plugin's type key, empty without plugin.
    virtual QString typeKey() const;

    // The rows of the notice being emitted; empty when the channels tell.
    virtual HLConfigChannelsRefRows noticeRows() const { return {}; }

    // Whether channelOrder() places a channel without walking the list; the
    // filtered lists over such a reference go through its watch's index.
    virtual bool knowsChannelOrder() const { return false; }
    // A number that grows with ch's position in channels() (not the
    // position itself); false when ch is not listed or the reference cannot
    // tell.
    virtual bool channelOrder(const HLConfigChannel *ch, qint64 *order) const;

    // The one watch of this reference's channels, made on first use.
    HLConfigChannelsWatch *channelsWatch();

signals:
    void channelsAppend(QList<HLConfigChannel *> chs);
    void channelsRemoved(QList<HLConfigChannel *> chs);
    void channelsMoved(QList<HLConfigChannel *> chs);

protected:
    virtual void refLoad(const QJsonObject &obj, TkError &err) = 0;
    virtual void refSave(QJsonObject &obj) = 0;

    void configLoad(const QJsonObject &obj, TkError &err) override;
    void configSave(QJsonObject &obj) override;

private:
    HLConfigChannelsWatch *m_watch = nullptr;
};
