/*
 * Implements the framework combo box's wheel, translation and index-signal behaviour.
 */
#include "framework/widgets/hlcombobox.h"

#include <QEvent>
#include <QWheelEvent>

HLComboBox::HLComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Relays every index change as currentItemChanged, including -1 when the list is cleared.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &HLComboBox::currentItemChanged);
}

void HLComboBox::retranslateUi() { }

void HLComboBox::wheelEvent(QWheelEvent *event)
{
    // An ignored wheel event passes on to the parent, so an enclosing scroll area scrolls instead.
    event->ignore();
}

void HLComboBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        return;
    }
    QComboBox::changeEvent(event);
}
