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

} // namespace TkMeas
