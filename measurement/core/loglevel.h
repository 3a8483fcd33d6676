#pragma once

#include <QString>
#include <Qt>

namespace TkMeas {

// One log level: number 1 (most severe) to 8, translated name and colour.
// The colour is a Qt colour name value, so the library needs no Qt Gui; a
// default level has number 0, an empty name and no colour.
class LogLevel
{
public:
    using Number = int;

    LogLevel() = default;
    LogLevel(Number number, const QString &name, Qt::GlobalColor color)
        : m_number(number)
        , m_name(name)
        , m_color(color)
        , m_hasColor(true)
    { }

    Number number() const { return m_number; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    Qt::GlobalColor color() const { return m_color; }
    bool hasColor() const { return m_hasColor; }

private:
    Number m_number = 0;
    QString m_name;
    Qt::GlobalColor m_color = Qt::transparent;
    bool m_hasColor = false;
};

} // namespace TkMeas
