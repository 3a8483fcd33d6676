/*
 * Logging categories, enabled from Info up by default, and a hex dump helper that prints wire
 * bytes with one range hidden.
 */
#include "opcua/logging.h"

#include <QByteArray>
#include <QString>

namespace OpcUa {

// Debug output only when asked for (QT_LOGGING_RULES="ka.opcua*.debug=true").
Q_LOGGING_CATEGORY(lcOpcUa, "ka.opcua", QtInfoMsg)
Q_LOGGING_CATEGORY(lcOpcUaWire, "ka.opcua.wire", QtInfoMsg)

QString hexDump(const QByteArray &bytes, int maskFrom, int maskTo)
{
    static const char digits[] = "0123456789abcdef";
    QString out;
    out.reserve(bytes.size() / 16 * 76 + 76);
    // Each line is a six-digit hex offset, 16 columns of " xx" and the printable text; e.g. 20
    // bytes give two lines, the second at offset 000010 with four bytes and twelve blank columns.
    for (int line = 0; line < bytes.size(); line += 16) {
        if (line > 0)
            out += QLatin1Char('\n');
        out += QStringLiteral("%1 ").arg(line, 6, 16, QLatin1Char('0'));
        QString text;
        for (int i = line; i < line + 16; ++i) {
            if (i >= bytes.size()) {
                // Blank columns keep the text of a short last line aligned with the lines above.
                out += QLatin1String("   ");
                continue;
            }
            // With the default range [0, 0) no byte is masked.
            const bool masked = i >= maskFrom && i < maskTo;
            const auto b = quint8(bytes[i]);
            out += QLatin1Char(' ');
            if (masked) {
                out += QLatin1String("**");
                text += QLatin1Char('*');
                continue;
            }
            out += QLatin1Char(digits[b >> 4]);
            out += QLatin1Char(digits[b & 0xF]);
            text += b >= 0x20 && b < 0x7F ? QLatin1Char(char(b)) : QLatin1Char('.');
        }
        out += QLatin1String("  ");
        out += text;
    }
    return out;
}

} // namespace OpcUa
