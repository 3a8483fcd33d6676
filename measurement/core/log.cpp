/*
 * Serves one shared log object that stamps each report with the current time, the level's number,
 * name and colour and any device prefix, then sends it as a shared record through message(). The
 * constructor fills the level table once, numbers 1 to 8 with colours and translated names, and
 * the table is only read afterwards. The convenience methods differ only in the level number they
 * pass and in whether a device or an error goes along.
 */
#include "measurement/core/log.h"

#include "measurement/core/device.h"

namespace TkMeas {

Log *Log::instance()
{
    static Log hub;
    return &hub;
}

Log::Log()
{
    // Registered under this exact name so queued connections from other threads can carry the
    // record pointer to receivers.
    qRegisterMetaType<QSharedPointer<TkMeas::LogMessage>>("QSharedPointer<TkMeas::LogMessage>");
    addLevel(1, Qt::darkRed);
    addLevel(2, Qt::red);
    addLevel(3, Qt::darkYellow);
    addLevel(4, Qt::darkGreen);
    addLevel(5, Qt::black);
    addLevel(6, Qt::gray);
    addLevel(7, Qt::gray);
    addLevel(8, Qt::gray);
    initLevelNames();
}

void Log::addLevel(LogLevel::Number number, Qt::GlobalColor color)
{
    m_levels.insert(number, LogLevel(number, QString(), color));
    m_order.append(number);
}

void Log::initLevelNames()
{
    // Names follow the order of the levels added above, so names[i] goes to level i + 1 (Warnings
    // to level 3), and operator[] always finds an existing entry.
    const QString names[] = {tr("Critical Errors"), tr("Errors"),  tr("Warnings"), tr("Info"),
                             tr("Details"),         tr("Debug 1"), tr("Debug 2"),  tr("Debug 3")};
    for (int i = 0; i < 8; ++i)
        m_levels[i + 1].setName(names[i]);
}

LogLevel Log::levelInfo(LogLevel::Number number) const
{
    // value(), never operator[]: a lookup must not grow the shared table.
    return m_levels.value(number);
}

void Log::report(LogLevel::Number lvl, const QString &msg, const Device *dev, const TkError &err)
{
    QSharedPointer<LogMessage> record(new LogMessage);
    record->time = QDateTime::currentDateTime();
    record->level = levelInfo(lvl);
    // With a device the text becomes its devStr(), a colon, a space and then the message.
    record->text = dev ? dev->devStr() + QStringLiteral(": ") + msg : msg;
    record->err = err;
    emit message(record);
}

void Log::report(LogLevel::Number lvl, const QString &msg, const Device *dev)
{
    report(lvl, msg, dev, TkError::success());
}

void Log::report(LogLevel::Number lvl, const QString &msg)
{
    report(lvl, msg, nullptr, TkError::success());
}

void Log::info(const QString &msg, const Device *dev)
{
    report(4, msg, dev, TkError::success());
}

void Log::info(const QString &msg)
{
    report(4, msg, nullptr, TkError::success());
}

void Log::detail(const QString &msg, const Device *dev)
{
    report(5, msg, dev, TkError::success());
}

void Log::detail(const QString &msg)
{
    report(5, msg, nullptr, TkError::success());
}

void Log::warning(const QString &msg, const Device *dev)
{
    report(3, msg, dev, TkError::success());
}

void Log::warning(const QString &msg)
{
    report(3, msg, nullptr, TkError::success());
}

void Log::error(const QString &msg, const TkError &err, const Device *dev)
{
    report(2, msg, dev, err);
}

void Log::error(const QString &msg, const TkError &err)
{
    report(2, msg, nullptr, err);
}

} // namespace TkMeas
