/*
 * Checks dotted IPv4 text with one regular expression and turns valid text into a 32-bit address.
 */
#include "framework/widgets/hlipv4addrverifier.h"

#include <QRegExp>
#include <QStringList>

static const QRegExp &ipv4Pattern()
{
    // Built once, on the first call, and shared by every verifier.
    static const QRegExp pattern = [] {
        // The three alternatives cover 0 to 199 (leading digits optional), 200 to 249 and 250 to
        // 255; 256 matches none of them.
        const QString octet = QStringLiteral("([01]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])");
        const QString separator = QStringLiteral("\\.");
        return QRegExp(octet + separator + octet + separator + octet + separator + octet,
                       Qt::CaseSensitive);
    }();
    return pattern;
}

bool HLIPv4AddrVerifier::isValid(const QString &text) const
{
    // A copy: exactMatch keeps match state in the expression.
    QRegExp pattern = ipv4Pattern();
    return pattern.exactMatch(text);
}

QHostAddress HLIPv4AddrVerifier::toAddress(const QString &text)
{
    if (!HLIPv4AddrVerifier().isValid(text))
        return QHostAddress();
    const QStringList octets = text.split(QLatin1Char('.'));
    quint32 address = 0;
    for (const QString &octet : octets)
        address = (address << 8) | octet.toUInt(nullptr, 10);
    return QHostAddress(address);
}
