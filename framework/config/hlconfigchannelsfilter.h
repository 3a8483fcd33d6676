#pragma once

#include <QObject>
#include <QStringList>

class HLConfigChannel;

// A predicate on channels; modified() tells its users to filter again.
class HLConfigChannelsFilter : public QObject
{
    Q_OBJECT

public:
    explicit HLConfigChannelsFilter(QObject *parent = nullptr);
    ~HLConfigChannelsFilter() override;

    virtual bool accept(HLConfigChannel *ch) = 0;
    // A new filter with the same verdicts and no parent, so a cloned channel
    // reference owns filters of its own.
    virtual HLConfigChannelsFilter *clone() const = 0;
    // The type ids of the channels this filter may accept, empty for any
    // type. Channels of other types are never accepted, so a channel's own
    // change need not be shown to the filter unless its type is listed.
    virtual QStringList channelTypeIds() const { return {}; }
    // The scope keys (HLConfigChannel::scopeKeys) of the channels this
    // filter may accept, empty for any channel: a channel that carries none
    // of them is never accepted, so an index need not show it. They may
    // change only with a modified() notice.
    virtual QStringList scopeKeys() const { return {}; }

signals:
    void modified();

public slots:
    void setModified() { emit modified(); }
};
