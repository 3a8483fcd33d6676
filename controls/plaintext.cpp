#include "controls/plaintext.h"

#include <QTextDocument>

QString PlainText::toolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaped, in a paragraph that keeps its line breaks and runs of blanks.
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped()
            + QStringLiteral("</p>");
}
