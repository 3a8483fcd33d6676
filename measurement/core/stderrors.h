#pragma once

#include "measurement/core/tkerror.h"

#include <QCoreApplication>

namespace TkMeas {

// Standard errors of the measurement library (type "tkmeas").
class StdErrors
{
    Q_DECLARE_TR_FUNCTIONS(TkMeas::StdErrors)

public:
    static TkError error(int code, const QString &message);
    static TkError deviceDisconnected();
    static TkError noValidDeviceConnection();
    // A synchronous output that does not stop in time.
    static TkError outputStopTimeout(int ms);
};

} // namespace TkMeas
