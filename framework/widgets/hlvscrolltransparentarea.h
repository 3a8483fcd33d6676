#pragma once

#include <QScrollArea>

// A vertical scroll area whose background, and that of its contents widget
// (named after the area + "WidgetContents"), shows through.
class HLVScrollTransparentArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit HLVScrollTransparentArea(QWidget *parent = nullptr);

private slots:
    void updateStyleSheet();
};
