#pragma once

#include <QObject>

// Swallows the Escape key, so a progress dialog is neither cancelled nor
// closed by it.
class EscKeyFilter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override;
};
