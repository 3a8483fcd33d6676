#pragma once

#include <QStyledItemDelegate>

class QValidator;

// Edits a text cell in a line edit whose text turns dark green while its
// validator accepts it and dark red otherwise.
class TextValidatorDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TextValidatorDelegate(QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

protected:
    // A new validator for the editor of index, parented to parent; null
    // leaves the text unchecked and uncoloured.
    virtual QValidator *createValidator(QObject *parent, const QModelIndex &index) const;

private slots:
    void onTextChange(const QString &text);
};
