#pragma once

#include <QModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

#include <QDialog>

// Edits a cell through a dialog instead of an in-place editor: the dialog
// opens window-modal, and only an accepted dialog writes back.
class DialogDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DialogDelegate(QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

    bool isDialogOpen() const { return m_dialog != nullptr; }

protected:
    // A new dialog for index, parented to parent; null edits nothing.
    virtual QDialog *createDialog(QWidget *parent, const QModelIndex &index) const = 0;
    // Writes the accepted dialog's result into the model.
    virtual void writeDialogResult(QDialog *dialog, QAbstractItemModel *model,
                                   const QModelIndex &index)
            = 0;

private slots:
    void onDialogFinished(int result);

private:
    // Opening the dialog is the delegate's own state, changed from the view's
    // const request for an editor.
    mutable QPointer<QDialog> m_dialog;
    mutable QAbstractItemModel *m_model = nullptr;
    mutable QPersistentModelIndex m_index;
};
