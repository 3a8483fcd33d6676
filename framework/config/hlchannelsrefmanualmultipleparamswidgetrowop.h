#pragma once

class HLChannelsRefManualMultipleConfig;

// One edit of a run of rows of a hand-picked channel list: the editor cuts
// the selected rows into runs and applies one operation to each.
class HLChannelsRefManualMultipleParamsWidgetRowOp
{
public:
    virtual ~HLChannelsRefManualMultipleParamsWidgetRowOp() = default;

    virtual void apply(HLChannelsRefManualMultipleConfig *config, int first, int count) const = 0;
};

// Moves the run one row up.
class HLChannelsRefManualMultipleParamsWidgetRowOpUp
    : public HLChannelsRefManualMultipleParamsWidgetRowOp
{
public:
    static const HLChannelsRefManualMultipleParamsWidgetRowOpUp &instance();

    void apply(HLChannelsRefManualMultipleConfig *config, int first, int count) const override;
};

// Moves the run one row down.
class HLChannelsRefManualMultipleParamsWidgetRowOpDown
    : public HLChannelsRefManualMultipleParamsWidgetRowOp
{
public:
    static const HLChannelsRefManualMultipleParamsWidgetRowOpDown &instance();

    void apply(HLChannelsRefManualMultipleConfig *config, int first, int count) const override;
};

// Removes the run.
class HLChannelsRefManualMultipleParamsWidgetRowOpRem
    : public HLChannelsRefManualMultipleParamsWidgetRowOp
{
public:
    static const HLChannelsRefManualMultipleParamsWidgetRowOpRem &instance();

    void apply(HLChannelsRefManualMultipleConfig *config, int first, int count) const override;
};
