#pragma once

#include "framework/config/hlconfigchannelsref.h"

#include <QPointer>

class HLConfigChannelsFilter;
class HLConfigChannelsFilterAnd;
class HLConfigChannelsWatch;

// The channels of another reference that pass a set of filters, kept in
// that reference's order. A channel's own change is checked on the next
// event-loop pass (through the reference's one channel watch); any number of
// filter changes before it gives one refresh. Over a reference that knows
// its order the list takes that reference's notices through the watch's
// index, and looks only at the channels its filter may accept.
class HLConfigChannelsRefDynamicList : public HLConfigChannelsRef
{
    Q_OBJECT

public:
    // Adopts the filters.
    HLConfigChannelsRefDynamicList(HLConfigChannelsRef *srcRef,
                                   const QList<HLConfigChannelsFilter *> &filters,
                                   QObject *parent = nullptr);
    ~HLConfigChannelsRefDynamicList() override;

    HLConfigChannelsFilterAnd *filter() const { return m_filter; }

    HLConfigChannelsRefPlugin *plugin() const override { return nullptr; }
    QList<HLConfigChannel *> channels() const override { return m_channels; }
    HLConfigChannelsRef *clone() const override;
    HLConfigChannelsRef *baseRef() override { return m_srcRef; }
    bool contains(HLConfigChannel *ch) const override { return m_channels.contains(ch); }

signals:
    void refreshChannelsRequested();

protected:
    HLConfigChannelsRef *sourceRef() const { return m_srcRef; }
    void refLoad(const QJsonObject &, TkError &) override { }
    void refSave(QJsonObject &) override { }

private:
    // It shows the list its channels' own changes.
    friend class HLConfigChannelsWatch;

private slots:
    void checkAppendChannels(QList<HLConfigChannel *> chs);
    void checkRemovedChannels(QList<HLConfigChannel *> chs);
    void checkMovedChannels(QList<HLConfigChannel *> chs);
    // Channels whose change may change the filter's verdict: those that no
    // longer pass go, then those that now pass come.
    void checkChannelCfgChanged(const QList<HLConfigChannel *> &chs);
    void refreshChannels();
    void refreshChannelsRequest();

private:
    // Inserts the channels the source lists, each after the nearest listed
    // channel before it in the source's order; returns those inserted, in
    // the order of add.
    QList<HLConfigChannel *> insertOrdered(const QList<HLConfigChannel *> &add);
    // The same by the source's order numbers; false, inserting nothing, when
    // the source cannot place one of them or of those listed.
    bool insertByOrder(const QList<HLConfigChannel *> &add, QList<HLConfigChannel *> &inserted);
    // Adds ch to gone when it is listed and the filter no longer takes it, to
    // come when it is not and the filter takes it now.
    void sortOut(HLConfigChannel *ch, QList<HLConfigChannel *> &gone,
                 QList<HLConfigChannel *> &come) const;
    // Lets go of gone and takes in come, telling each.
    void takeOutAndIn(const QList<HLConfigChannel *> &gone, const QList<HLConfigChannel *> &come);
    // The channels a refresh looks at, in the source's order, from the
    // index: the candidates and those listed; the listed ones the source no
    // longer lists apart. False without an index.
    bool indexedScan(QList<HLConfigChannel *> &all, QList<HLConfigChannel *> &notInSource) const;
    // Tells the index which channels the list took or let go.
    void hold(const QList<HLConfigChannel *> &chs);
    void release(const QList<HLConfigChannel *> &chs);

    QPointer<HLConfigChannelsRef> m_srcRef;
    HLConfigChannelsFilterAnd *m_filter;
    QList<HLConfigChannel *> m_channels;
    QPointer<HLConfigChannelsWatch> m_watch;
    // Notices come through the watch's index.
    bool m_indexed = false;
    bool m_refreshPending = false;
};
