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
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }\n QWidget#")
                  + objectName() + QStringLiteral("WidgetContents { background: transparent; }"));
}
