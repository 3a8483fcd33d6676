#include "tableview/boolboxeditordelegate.h"

BoolBoxEditorDelegate::BoolBoxEditorDelegate(QObject *parent)
    : ComboBoxEditorDelegate(parent)
{ }

QString BoolBoxEditorDelegate::boolText(bool value)
{
    return value ? tr("Yes") : tr("No");
}

ComboBoxEditorDelegate::Choices BoolBoxEditorDelegate::choices(const QModelIndex &) const
{
    // Translated at each opening, so a language change shows at once.
    return {{boolText(false), false}, {boolText(true), true}};
}
