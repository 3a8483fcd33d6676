/*
 * Builds a combo box editor from the (text, value) entries of choices(), selects the entry whose
 * data equals the cell's EditRole value, and writes the chosen entry's value back. When the user
 * activates an entry, onItemActivated commits and closes the editor at once, without waiting for
 * focus to leave.
 */
#include "tableview/comboboxeditordelegate.h"

#include <QComboBox>

ComboBoxEditorDelegate::ComboBoxEditorDelegate(QObject *parent, const Choices &choices)
    : QStyledItemDelegate(parent)
    , m_choices(choices)
{ }

ComboBoxEditorDelegate::Choices ComboBoxEditorDelegate::choices(const QModelIndex &) const
{
    return m_choices;
}

QWidget *ComboBoxEditorDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                              const QModelIndex &index) const
{
    auto *combo = new QComboBox(parent);
    // choices() is virtual, so a subclass can supply entries per index or translate them afresh
    // each time.
    const Choices entries = choices(index);
    for (const auto &entry : entries)
        combo->addItem(entry.first, entry.second);
    // activated fires on a user choice and not on the setCurrentIndex call in setEditorData, so
    // loading the value does not commit.
    connect(combo, QOverload<int>::of(&QComboBox::activated), this,
            &ComboBoxEditorDelegate::onItemActivated);
    return combo;
}

void ComboBoxEditorDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // When no entry's data matches, findData gives -1 and the combo shows no entry.
    combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole)));
}

void ComboBoxEditorDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                          const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // With no entry chosen, nothing is written and the model value stays as it was.
    if (combo->currentIndex() >= 0)
        model->setData(index, combo->currentData(), Qt::EditRole);
}

void ComboBoxEditorDelegate::onItemActivated(int idx)
{
    // sender() tells which editor fired, because one delegate serves every editor it creates.
    auto *combo = qobject_cast<QComboBox *>(sender());
    if (!combo || idx < 0)
        return;
    emit commitData(combo);
    emit closeEditor(combo);
}
