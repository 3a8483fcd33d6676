#pragma once

#include "framework/config/hlchannelsrefmanualsingleconfig.h"
#include "framework/config/hlchannelsrefparamswidget.h"

#include <QPointer>

class HLConfigChannel;
class HLConfigChannelSelectionWidget;
class HLConfigChannelsRefEnabled;

// Edits a hand-picked single channel: the enabled channels of the pick's
// source in a channel table, the picked one selected. Choosing a row picks
// its channel; a double click also finishes the choice.
class HLChannelsRefManualSingleParamsWidget : public HLChannelsRefParamsWidget
{
    Q_OBJECT

public:
    explicit HLChannelsRefManualSingleParamsWidget(QWidget *parent = nullptr);
    ~HLChannelsRefManualSingleParamsWidget() override;

    HLChannelsRefManualSingleConfig *config() const { return m_config; }
    void setConfig(HLChannelsRefManualSingleConfig *config);
    HLConfigChannelSelectionWidget *selectionWidget() const { return m_chooser; }

protected:
    // Selects the picked channel's row.
    void protUiUpdate() override;

private slots:
    void onChannelChanged(HLConfigChannel *ch);

private:
    QPointer<HLChannelsRefManualSingleConfig> m_config;
    QPointer<HLConfigChannelsRefEnabled> m_candidates;
    HLConfigChannelSelectionWidget *m_chooser;
    bool m_followingRemoval = false;
};
