/*
 * Builds the library's standard errors, all with type "tkmeas", a fixed negative code and a
 * message translated in the StdErrors context at each call.
 */
#include "measurement/core/stderrors.h"

namespace TkMeas {

TkError StdErrors::error(int code, const QString &message)
{
    static const QString type = QStringLiteral("tkmeas");
    return TkError(code, message, type);
}

TkError StdErrors::deviceDisconnected()
{
    return error(-11, tr("Specified device was diconnected"));
}

TkError StdErrors::noValidDeviceConnection()
{
    return error(-24, tr("No valid device connection"));
}

TkError StdErrors::outputStopTimeout(int ms)
{
    return error(-25, tr("Synchronous output did not stop within %1 ms").arg(ms));
}

} // namespace TkMeas
