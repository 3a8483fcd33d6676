/*
 * Filters Enter, Return and Escape through subclass hooks before QDialog sees them, and lets
 * accept() close the dialog only when checkAccept() agrees.
 */
#include "framework/widgets/hldialog.h"

#include <QEvent>
#include <QKeyEvent>

HLDialog::HLDialog(QWidget *parent)
    : QDialog(parent)
{ }

void HLDialog::accept()
{
    if (checkAccept())
        QDialog::accept();
}

void HLDialog::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Swallowing Enter or Return here keeps QDialog from pressing the default button.
    if (!enterKeyAccepts() && (key == Qt::Key_Enter || key == Qt::Key_Return))
        return;
    // Escape reaches QDialog, which rejects, only while escapeKeyRejects() is true; other keys
    // always pass.
    if (escapeKeyRejects() || key != Qt::Key_Escape)
        QDialog::keyPressEvent(event);
}

void HLDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    else
        QDialog::changeEvent(event);
}
