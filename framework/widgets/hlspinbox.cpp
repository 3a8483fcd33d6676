/*
 * Implements the framework spin box's event handling and forwards valueChanged as
 * currentNumberChanged.
 */
#include "framework/widgets/hlspinbox.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWheelEvent>

HLSpinBox::HLSpinBox(QWidget *parent)
    : QSpinBox(parent)
{
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &HLSpinBox::currentNumberChanged);
}

void HLSpinBox::retranslateUi() { }

void HLSpinBox::wheelEvent(QWheelEvent *event)
{
    // The ignored wheel event passes to the parent, so the value stays put while a form scrolls.
    event->ignore();
}

void HLSpinBox::keyPressEvent(QKeyEvent *event)
{
    QAbstractSpinBox::keyPressEvent(event);
    // Return commits the value here; keypad Enter is left to travel on.
    if (event->key() == Qt::Key_Return)
        event->accept();
}

void HLSpinBox::changeEvent(QEvent *event)
{
    // LanguageChange is consumed here; the base spin box never receives it.
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        return;
    }
    QAbstractSpinBox::changeEvent(event);
}
