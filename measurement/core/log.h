#pragma once

#include "measurement/core/loglevel.h"
#include "measurement/core/logmessage.h"

#include <QHash>
#include <QList>
#include <QObject>

namespace TkMeas {

class Device;

// The process-wide log hub: turns reports from any thread into shared
// records and publishes them through message(). Its level table is fixed
// after construction, so reporting needs no lock.
class Log : public QObject
{
    Q_OBJECT

public:
    static Log *instance();

    LogLevel levelInfo(LogLevel::Number number) const;
    // Level numbers in registration order.
    QList<LogLevel::Number> levels() const { return m_order; }

public slots:
    void report(TkMeas::LogLevel::Number lvl, const QString &msg, const TkMeas::Device *dev,
                const TkError &err);
    void report(TkMeas::LogLevel::Number lvl, const QString &msg, const TkMeas::Device *dev);
    void report(TkMeas::LogLevel::Number lvl, const QString &msg);
    void info(const QString &msg, const TkMeas::Device *dev);
    void info(const QString &msg);
    void detail(const QString &msg, const TkMeas::Device *dev);
    void detail(const QString &msg);
    void warning(const QString &msg, const TkMeas::Device *dev);
    void warning(const QString &msg);
    void error(const QString &msg, const TkError &err, const TkMeas::Device *dev);
    void error(const QString &msg, const TkError &err);

signals:
    void message(QSharedPointer<TkMeas::LogMessage> msg);

private:
    Log();

    void addLevel(LogLevel::Number number, Qt::GlobalColor color);
    void initLevelNames();

    QHash<LogLevel::Number, LogLevel> m_levels;
    QList<LogLevel::Number> m_order;
};

} // namespace TkMeas
