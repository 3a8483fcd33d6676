/*
 * Builds a Version from a list of numbers or from dotted text, and compares two versions element
 * by element.
 */
#include "measurement/core/version.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace TkMeas {

Version::Version(const QList<int> &numbers)
    : m_numbers(numbers)
{
    QStringList parts;
    parts.reserve(numbers.size());
    for (int n : numbers)
        parts.append(QString::number(n));
    // {1, 20, 3} gives "1.20.3"; an empty list gives empty text.
    m_text = parts.join(QLatin1Char('.'));
}

Version::Version(const QString &text)
    : m_text(text)
{
    if (text.isEmpty())
        return;
    // Parts that are not base-10 integers are dropped, so "1..2" and "1.beta.2" both give numbers
    // {1, 2}, while the text stays as given.
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    for (const QString &part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok, 10);
        if (ok)
            m_numbers.append(n);
    }
}

int Version::compare(const Version &a, const Version &b)
{
    const int count = std::max(a.m_numbers.size(), b.m_numbers.size());
    for (int i = 0; i < count; ++i) {
        // The shorter version is padded with zeros, so "1.2" and "1.2.0" compare equal.
        const qint64 x = i < a.m_numbers.size() ? a.m_numbers.at(i) : 0;
        const qint64 y = i < b.m_numbers.size() ? b.m_numbers.at(i) : 0;
        if (x != y) {
            // The difference of two ints needs 64 bits; clamp it back.
            const qint64 diff = x - y;
            return int(std::clamp<qint64>(diff, std::numeric_limits<int>::min(),
                                          std::numeric_limits<int>::max()));
        }
    }
    return 0;
}

} // namespace TkMeas
