/*
 * Forwards every change event except LanguageChange to QWidget; that one calls retranslateUi
 * instead.
 */
#include "framework/widgets/hlbasewidget.h"

#include <QEvent>

HLBaseWidget::HLBaseWidget(QWidget *parent)
    : QWidget(parent)
{ }

void HLBaseWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    else
        QWidget::changeEvent(event);
}
