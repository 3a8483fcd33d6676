#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace TkMeas {

// A version number as text and as its elements, most significant first.
class Version
{
public:
    Version() = default;
    explicit Version(const QList<int> &numbers);
    explicit Version(const QString &text);

    QString text() const { return m_text; }
    QList<int> numbers() const { return m_numbers; }

    // Negative, zero or positive as a is lower than, equal to or higher than b;
    // missing elements count as 0. The result is the difference of the first
    // differing elements, saturated to the int range.
    static int compare(const Version &a, const Version &b);

private:
    QString m_text;
    QList<int> m_numbers;
};

} // namespace TkMeas

Q_DECLARE_METATYPE(TkMeas::Version)
