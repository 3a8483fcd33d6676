#pragma once

#include "measurement/module/clockidtext.h"

#include <QByteArray>
#include <QString>

namespace TkMeas {

// The 8-byte identity of a module's time source.
class KaTimeClockId
{
public:
    static constexpr int size = 8;

    KaTimeClockId() = default;
    explicit KaTimeClockId(const QByteArray &id)
        : m_id(id)
    { }

    QByteArray id() const { return m_id; }
    QString text() const { return clockIdText(m_id); }

private:
    QByteArray m_id;
};

} // namespace TkMeas
