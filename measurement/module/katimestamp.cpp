#include "measurement/module/katimestamp.h"

namespace TkMeas {

KaTimeStamp &KaTimeStamp::operator=(const KaTimeStamp &other)
{
    if (this == &other)
        return *this;
    present = other.present;
    absolute = other.absolute;
    seconds = other.seconds;
    nanoseconds = other.nanoseconds;
    aux = other.aux;
    dateTime = other.dateTime;
    if (clockId != other.clockId)
        clockId = other.clockId;
    rawFlags = other.rawFlags;
    utcOffset = other.utcOffset;
    return *this;
}

} // namespace TkMeas
