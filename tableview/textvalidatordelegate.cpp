/*
 * Edits a cell in a QLineEdit whose validator comes from createValidator, which subclasses
 * override. Every text change recolours the editor by validating the text: dark green when
 * acceptable, dark red otherwise. Without a validator the editor has no style sheet.
 */
#include "tableview/textvalidatordelegate.h"

#include <QLineEdit>
#include <QValidator>

TextValidatorDelegate::TextValidatorDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QValidator *TextValidatorDelegate::createValidator(QObject *, const QModelIndex &) const
{
    return nullptr;
}

QWidget *TextValidatorDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                             const QModelIndex &index) const
{
    auto *edit = new QLineEdit(parent);
    // A null validator is allowed; the edit then accepts any text.
    edit->setValidator(createValidator(edit, index));
    connect(edit, &QLineEdit::textChanged, this, &TextValidatorDelegate::onTextChange);
    return edit;
}

void TextValidatorDelegate::onTextChange(const QString &text)
{
    // The sender is the editor whose text changed; a direct call has no QLineEdit sender and
    // returns here.
    auto *edit = qobject_cast<QLineEdit *>(sender());
    if (!edit)
        return;
    const QValidator *validator = edit->validator();
    if (!validator) {
        // An empty style sheet restores the default text colour.
        edit->setStyleSheet(QString());
        return;
    }
    // validate takes the text and position by reference, so a copy is passed and the editor's own
    // text is left alone. An Intermediate result also turns the text red.
    QString copy = text;
    int pos = 0;
    const bool acceptable = validator->validate(copy, pos) == QValidator::Acceptable;
    edit->setStyleSheet(acceptable ? QStringLiteral("QLineEdit { color: darkGreen }")
                                   : QStringLiteral("QLineEdit { color: darkRed }"));
}
