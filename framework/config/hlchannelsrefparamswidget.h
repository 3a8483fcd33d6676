#pragma once

#include "framework/widgets/hlbaseconfigwidget.h"

// Base of the editors of channel references: configFinish() tells that the
// user has made the choice (a double click, for example).
class HLChannelsRefParamsWidget : public HLBaseConfigWidget
{
    Q_OBJECT

public:
    explicit HLChannelsRefParamsWidget(QWidget *parent = nullptr);
    ~HLChannelsRefParamsWidget() override;

signals:
    void configFinish();
};
