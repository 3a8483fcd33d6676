#pragma once

#include <QItemSelection>
#include <QModelIndex>
#include <QWidget>

class HLChannelsModel;
class HLConfigChannel;
class HLConfigChannelsRef;
class TableParamsView;

// Lets the user choose one configuration channel from a channel table:
// every selection change reports the chosen channel, a double click reports
// it and declares the choice made.
class HLConfigChannelSelectionWidget : public QWidget
{
    Q_OBJECT

public:
    // Shows the channels of ref (may be null) in the standard columns.
    explicit HLConfigChannelSelectionWidget(const HLConfigChannelsRef *ref = nullptr,
                                            QWidget *parent = nullptr);
    ~HLConfigChannelSelectionWidget() override;

    void setChannelsRef(const HLConfigChannelsRef *ref);
    HLConfigChannel *channel() const { return m_channel; }
    HLChannelsModel *model() const { return m_model; }
    TableParamsView *view() const { return m_view; }

signals:
    void configFinish();
    void channelChanged(HLConfigChannel *ch);

public slots:
    void clearSelection();

private slots:
    void selectionChanged(QItemSelection selected);
    void onDoubleClick(QModelIndex index);

private:
    HLChannelsModel *m_model;
    TableParamsView *m_view;
    HLConfigChannel *m_channel = nullptr;
};
