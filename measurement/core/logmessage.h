/*
 * A plain record of one report, handed to receivers as a shared pointer; the metatype declaration
 * lets that pointer travel through queued signals.
 */
#pragma once

#include "measurement/core/loglevel.h"
#include "measurement/core/tkerror.h"

#include <QDateTime>
#include <QMetaType>
#include <QSharedPointer>

namespace TkMeas {

// One time-stamped log record.
struct LogMessage
{
    QDateTime time;
    LogLevel level;
    QString text;
    TkError err;
};

} // namespace TkMeas

Q_DECLARE_METATYPE(QSharedPointer<TkMeas::LogMessage>)
