#pragma once

#include <QObject>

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

signals:
    void modified();

public slots:
    void setModified() { emit modified(); }
};
