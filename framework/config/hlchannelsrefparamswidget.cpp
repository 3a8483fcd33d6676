/*
 * Only constructs and destroys the base; configFinish needs no code.
 */
#include "framework/config/hlchannelsrefparamswidget.h"

HLChannelsRefParamsWidget::HLChannelsRefParamsWidget(QWidget *parent)
    : HLBaseConfigWidget(parent)
{ }

HLChannelsRefParamsWidget::~HLChannelsRefParamsWidget() = default;
