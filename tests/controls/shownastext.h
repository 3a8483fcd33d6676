#pragma once

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QString>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

// What a reader sees of a text that a widget shows in the given format: a
// label, a message box, or a tool tip (which guesses, as Qt::AutoText does).
// Rich text is read as markup; the rest stands as it is.
inline QString shownAsText(const QString &text, Qt::TextFormat format = Qt::AutoText)
{
    const bool rich
            = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// Asks widget for its tool tip at pos as the pointer resting there does, and
// returns what the tip that opens shows; a null string when none opens.
inline QString shownToolTip(QWidget *widget, const QPoint &pos)
{
    QToolTip::hideText();
    QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *tip = qobject_cast<QLabel *>(top);
        if (tip && tip->objectName() == QLatin1String("qtooltip_label") && tip->isVisible())
            return shownAsText(tip->text(), tip->textFormat());
    }
    return QString();
}
