#pragma once

// Processes in the peer namespace of tests/netns/netns-run: the zeroconf
// peer driven by JSON commands, and one-off commands.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>

namespace NetnsPeer {

inline QStringList peerCommand(const QStringList &command)
{
    QStringList all = QString::fromLocal8Bit(qgetenv("KA_NETNS_PEER_EXEC"))
                              .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    all += command;
    return all;
}

inline QString sourceDir()
{
    return QString::fromLocal8Bit(qgetenv("KA_SOURCE_DIR"));
}

// Starts a process in the peer namespace.
inline bool start(QProcess &process, const QStringList &command)
{
    const QStringList all = peerCommand(command);
    if (all.size() <= command.size())
        return false;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(all.first(), all.mid(1));
    return process.waitForStarted(5000);
}

// Runs a short command in the peer namespace to its end (bounded).
inline QByteArray run(const QStringList &command, int timeoutMs = 10000)
{
    QProcess process;
    if (!start(process, command))
        return QByteArray();
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs))
        process.kill();
    process.waitForFinished(1000);
    return process.readAllStandardOutput();
}

// The python3-zeroconf announcer.
class Zeroconf
{
public:
    ~Zeroconf()
    {
        if (m_process.state() != QProcess::NotRunning) {
            send(QJsonObject{{"op", "quit"}});
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(1000);
            }
        }
    }

    bool start()
    {
        const QString address = QString::fromLocal8Bit(qgetenv("KA_NETNS_PEER_ADDR"));
        if (!NetnsPeer::start(m_process,
                              {QStringLiteral("/usr/bin/python3"),
                               sourceDir() + QStringLiteral("/tests/netns/zeroconf-peer"),
                               QStringLiteral("--address"), address})) {
            return false;
        }
        return waitFor(QStringLiteral("ready"), 15000);
    }

    void send(const QJsonObject &command)
    {
        m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
        m_process.waitForBytesWritten(1000);
    }

    // Waits, with the event loop running, for a line starting with prefix.
    bool waitFor(const QString &prefix, int timeoutMs)
    {
        return !waitForLine(prefix, timeoutMs).isEmpty();
    }

    // The same, giving the line; empty when none came.
    QByteArray waitForLine(const QString &prefix, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            m_buffer += m_process.readAllStandardOutput();
            int end = m_buffer.indexOf('\n');
            while (end >= 0) {
                const QByteArray line = m_buffer.left(end);
                m_buffer.remove(0, end + 1);
                if (line.startsWith(prefix.toUtf8()))
                    return line;
                if (line.startsWith("error"))
                    qWarning("zeroconf peer: %s", line.constData());
                end = m_buffer.indexOf('\n');
            }
            if (m_process.state() == QProcess::NotRunning) {
                qWarning("zeroconf peer ended: %s", m_process.readAllStandardError().constData());
                return QByteArray();
            }
            QTest::qWait(20);
        }
        qWarning("zeroconf peer: no \"%s\" within %d ms; stderr: %s", qPrintable(prefix), timeoutMs,
                 m_process.readAllStandardError().constData());
        return QByteArray();
    }

    bool command(const QJsonObject &command, int timeoutMs = 15000)
    {
        send(command);
        return waitFor(QStringLiteral("ok ") + command.value("op").toString(), timeoutMs);
    }

private:
    QProcess m_process;
    QByteArray m_buffer;
};

} // namespace NetnsPeer
