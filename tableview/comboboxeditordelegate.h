#pragma once

#include <QStyledItemDelegate>
#include <QVariant>

#include <utility>

// Edits a cell with a combo box of fixed choices; choosing an entry commits at once.
// The choices are (text, EditRole value) pairs.
class ComboBoxEditorDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using Choices = QList<std::pair<QString, QVariant>>;

    explicit ComboBoxEditorDelegate(QObject *parent, const Choices &choices = Choices());

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

protected:
    // The entries offered for index; by default the ones given at construction.
    virtual Choices choices(const QModelIndex &index) const;

private slots:
    void onItemActivated(int idx);

private:
    Choices m_choices;
};
