/*
 * Opens a dialog instead of an editor and writes back only when the dialog is accepted.
 * createEditor always returns null, so the view holds no editor and the dialog's finished signal
 * drives the write. A delegate has at most one dialog open at a time.
 */
#include "tableview/dialogdelegate.h"

#include <QDialog>

DialogDelegate::DialogDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QWidget *DialogDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                      const QModelIndex &index) const
{
    // An edit request that arrives while a dialog is open is ignored.
    if (m_dialog || !index.isValid())
        return nullptr;
    // The dialog is parented to the editor parent's top-level window.
    QDialog *dialog = createDialog(parent ? parent->window() : nullptr, index);
    if (!dialog)
        return nullptr;
    m_dialog = dialog;
    // A persistent index follows row moves and becomes invalid when its row is removed.
    m_model = const_cast<QAbstractItemModel *>(index.model());
    m_index = index;
    connect(dialog, &QDialog::finished, this, &DialogDelegate::onDialogFinished);
    dialog->open();
    return nullptr;
}

void DialogDelegate::onDialogFinished(int result)
{
    if (!m_dialog)
        return;
    // The row may have gone while the dialog was open.
    if (result == QDialog::Accepted && m_index.isValid() && m_model)
        writeDialogResult(m_dialog, m_model, m_index);
    // deleteLater is used because this slot runs inside the dialog's own finished signal.
    m_dialog->deleteLater();
    m_dialog = nullptr;
    m_model = nullptr;
    m_index = QPersistentModelIndex();
}
