#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>

namespace TkMeas {

// One reading of a module clock (a PTP time value with its source clock).
class KaTimeStamp
{
public:
    KaTimeStamp() = default;
    KaTimeStamp(const KaTimeStamp &other) = default;
    // Copies every field; the clock id only when it differs, so the target
    // keeps its own byte array for an unchanged clock.
    KaTimeStamp &operator=(const KaTimeStamp &other);

    bool present = false;
    bool absolute = false;
    qint64 seconds = 0;
    quint32 nanoseconds = 0;
    quint16 aux = 0;
    QDateTime dateTime;
    QByteArray clockId;
    quint16 rawFlags = 0;
    quint16 utcOffset = 0;
};

} // namespace TkMeas
