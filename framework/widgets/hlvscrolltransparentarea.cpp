#include "framework/widgets/hlvscrolltransparentarea.h"

HLVScrollTransparentArea::HLVScrollTransparentArea(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    connect(this, &QObject::objectNameChanged, this, &HLVScrollTransparentArea::updateStyleSheet);
    updateStyleSheet();
}

void HLVScrollTransparentArea::updateStyleSheet()
{
    viewport()->setAutoFillBackground(false);
    if (QWidget *contents = widget())
        contents->setAutoFillBackground(false);
}

bool HLVScrollTransparentArea::eventFilter(QObject *watched, QEvent *event)
{
    // setWidget() makes its widget fill its background and watches it from
    // here on: the fill goes before the widget is first shown or painted.
    if (watched == widget() && widget()->autoFillBackground())
        widget()->setAutoFillBackground(false);
    return QScrollArea::eventFilter(watched, event);
}
