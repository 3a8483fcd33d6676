/*
 * The order of the appendParam calls is the column order, so reordering them reorders the table's
 * columns; which rows appear is left to the base model and its reference.
 */
#include "framework/config/hlchannelsdefaultdisplaymodel.h"

#include "framework/config/hlchannelsmodelparam.h"

HLChannelsDefaultDisplayModel::HLChannelsDefaultDisplayModel(QObject *parent)
    : HLChannelsModel(parent)
{
    appendParam(new HLChannelModelParamName);
    appendParam(new HLChannelModelParamDataType);
    appendParam(new HLChannelModelParamFreq);
    appendParam(new HLChannelModelParamMinValue);
    appendParam(new HLChannelModelParamMaxValue);
    appendParam(new HLChannelModelParamValueUnit);
    appendParam(new HLChannelModelParamSourceName);
}

HLChannelsDefaultDisplayModel::~HLChannelsDefaultDisplayModel() = default;
