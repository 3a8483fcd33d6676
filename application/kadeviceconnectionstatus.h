#pragma once

#include "measurement/core/tkerror.h"

#include <QMetaType>

// The connection state of one module as every view shows it. The error is
// the one that caused Error; success otherwise.
struct KaDeviceConnectionStatus
{
    enum Status : int { Disconnected = 0, Connection = 1, Connected = 2, Error = 3 };

    KaDeviceConnectionStatus() = default;
    KaDeviceConnectionStatus(int status, const TkError &error)
        : status(status)
        , error(error)
    { }

    int status = Disconnected;
    TkError error;
};

Q_DECLARE_METATYPE(KaDeviceConnectionStatus)
