/*
 * Carries out the three row operations of the channel list editor. Each is a stateless singleton
 * that turns a run of table rows into a single config call.
 */
#include "framework/config/hlchannelsrefmanualmultipleparamswidgetrowop.h"

#include "framework/config/hlchannelsrefmanualmultipleconfig.h"

const HLChannelsRefManualMultipleParamsWidgetRowOpUp &
HLChannelsRefManualMultipleParamsWidgetRowOpUp::instance()
{
    static const HLChannelsRefManualMultipleParamsWidgetRowOpUp op;
    return op;
}

void HLChannelsRefManualMultipleParamsWidgetRowOpUp::apply(
        HLChannelsRefManualMultipleConfig *config, int first, int count) const
{
    // Rows are the config's visible positions; the config refuses a run that would leave them, so
    // a run at row 0 stays where it is.
    config->move(first, first - 1, count);
}

const HLChannelsRefManualMultipleParamsWidgetRowOpDown &
HLChannelsRefManualMultipleParamsWidgetRowOpDown::instance()
{
    static const HLChannelsRefManualMultipleParamsWidgetRowOpDown op;
    return op;
}

void HLChannelsRefManualMultipleParamsWidgetRowOpDown::apply(
        HLChannelsRefManualMultipleConfig *config, int first, int count) const
{
    // Moves down by one row: the run (2,3) ends up on rows 3 to 5.
    config->move(first, first + 1, count);
}

const HLChannelsRefManualMultipleParamsWidgetRowOpRem &
HLChannelsRefManualMultipleParamsWidgetRowOpRem::instance()
{
    static const HLChannelsRefManualMultipleParamsWidgetRowOpRem op;
    return op;
}

void HLChannelsRefManualMultipleParamsWidgetRowOpRem::apply(
        HLChannelsRefManualMultipleConfig *config, int first, int count) const
{
    // The whole run goes in one call, with its count passed as is.
    config->removeChannels(first, count);
}
