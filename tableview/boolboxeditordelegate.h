#pragma once

#include "tableview/comboboxeditordelegate.h"

// Edits a yes/no cell with a combo box of "No" and "Yes" (EditRole false, true).
// Also the translation context of the texts "Yes" and "No" of yes/no columns.
class BoolBoxEditorDelegate : public ComboBoxEditorDelegate
{
    Q_OBJECT

public:
    explicit BoolBoxEditorDelegate(QObject *parent);

    static QString boolText(bool value);

protected:
    Choices choices(const QModelIndex &index) const override;
};
