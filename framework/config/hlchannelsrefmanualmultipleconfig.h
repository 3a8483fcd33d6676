#pragma once

#include "framework/config/hlconfigchannelsref.h"

#include <QPair>
#include <QPointer>

class HLConfigChannelPtr;

// An ordered list of channels picked by hand from a source reference, each
// held by its key in an entry of its own. An entry whose channel is absent
// keeps its place in the list but is not listed: positions seen from
// outside (visible positions) count the attached entries only. Every notice
// tells its rows (noticeRows), so that with duplicates allowed a change by
// position reaches the row the user sees.
class HLChannelsRefManualMultipleConfig : public HLConfigChannelsRef
{
    Q_OBJECT

public:
    explicit HLChannelsRefManualMultipleConfig(HLConfigChannelsRef *srcRef,
                                               bool allowDuplicates = false,
                                               QObject *parent = nullptr);
    ~HLChannelsRefManualMultipleConfig() override;

    HLConfigChannelsRef *sourceRef() const { return m_srcRef; }
    bool allowDuplicates() const { return m_allowDuplicates; }
    void setAllowDuplicates(bool allow) { m_allowDuplicates = allow; }

    // Every entry in list order, detached ones included.
    const QList<HLConfigChannelPtr *> &entries() const { return m_entries; }
    // The list index of the entry at visible position pos; the list size
    // when there is no such entry.
    int entryIndex(int pos) const;
    // The number of attached entries.
    int visibleCount() const;

    HLConfigChannelsRefPlugin *plugin() const override;
    QList<HLConfigChannel *> channels() const override;
    HLConfigChannelsRef *clone() const override;
    HLConfigChannelsRef *baseRef() override { return m_srcRef; }
    HLConfigChannelsRefRows noticeRows() const override { return m_notice; }

public slots:
    // Inserts before the entry at pos (at the end for a position beyond the
    // attached entries); without duplicates, channels already listed are
    // skipped. Announces what was added, also when nothing was.
    void addChannels(int pos, QList<HLConfigChannel *> chs);
    void removeChannels(int pos, int count);
    // Moves the run of count entries at from so that it starts at to; a run
    // that would leave the visible positions is refused.
    void move(int from, int to, int count);

private slots:
    void onChannelsAppend(QList<HLConfigChannel *> chs);
    void onChannelsRemoved(QList<HLConfigChannel *> chs);

protected:
    void refLoad(const QJsonObject &obj, TkError &err) override;
    void refSave(QJsonObject &obj) override;

private:
    using Notice = void (HLConfigChannelsRef::*)(QList<HLConfigChannel *>);

    HLConfigChannelPtr *newEntry();
    // The attached entries before list index i.
    int visibleBefore(int i) const;
    // Emits the notice with its rows readable through noticeRows while
    // its receivers run.
    void announce(Notice notice, const QList<HLConfigChannel *> &chs,
                  const HLConfigChannelsRefRows &rows);
    void announceRun(Notice notice, QList<QPair<HLConfigChannelPtr *, HLConfigChannel *>> &run);
    void clearEntries();

    QPointer<HLConfigChannelsRef> m_srcRef;
    QList<HLConfigChannelPtr *> m_entries;
    bool m_allowDuplicates;
    HLConfigChannelsRefRows m_notice;
};
