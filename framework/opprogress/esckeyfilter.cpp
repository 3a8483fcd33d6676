#include "framework/opprogress/esckeyfilter.h"

#include <QKeyEvent>

bool EscKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched)
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
        return false;
    // Taking the override keeps the dialog's Escape shortcut, which would
    // cancel, from firing before the key press arrives.
    if (type == QEvent::ShortcutOverride)
        event->accept();
    return true;
}
