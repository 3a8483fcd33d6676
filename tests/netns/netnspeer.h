#pragma once

// Processes in the peer namespace of tests/netns/netns-run: the zeroconf
// peer driven by JSON commands, and one-off commands.

#include "tests/peers/peerwait.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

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
    return process.waitForStarted(30000);
}

// Runs a short command in the peer namespace to its end and gives its
// standard output; a command that has not ended by the test's own limit is
// killed.
inline QByteArray run(const QStringList &command)
{
    QProcess process;
    if (!start(process, command))
        return QByteArray();
    process.closeWriteChannel();
    QByteArray out;
    if (!PeerWait::waitFor(process, QProcess::StandardOutput, out, [&](const QByteArray &) {
            return process.state() == QProcess::NotRunning;
        })) {
        qWarning("%s", qPrintable(PeerWait::report(command.join(QLatin1Char(' ')), process, out)));
        process.kill();
        process.waitForFinished(1000);
    }
    return out;
}

// The python3-zeroconf announcer. Its waits end when the peer has answered
// or ended, or at the test's own limit (PeerWait); error() then tells what
// it printed.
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
            fail(QStringLiteral("does not start"));
            return false;
        }
        return waitFor(QStringLiteral("ready"));
    }

    void send(const QJsonObject &command)
    {
        m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
        m_process.waitForBytesWritten(1000);
    }

    // Waits, with the event loop running, for a line starting with prefix;
    // timeoutMs bounds what is a check of our side, not of the peer.
    bool waitFor(const QString &prefix, int timeoutMs = -1)
    {
        return !waitForLine(prefix, timeoutMs).isEmpty();
    }

    // The same, giving the line; empty when none came.
    QByteArray waitForLine(const QString &prefix, int timeoutMs = -1)
    {
        return line(prefix.toUtf8(), timeoutMs, false);
    }

    // Sends a command and waits for the peer's answer.
    bool command(const QJsonObject &command)
    {
        send(command);
        return waitForAnswer(command.value("op").toString());
    }

    // Waits for the peer's "ok <op>" to a command sent; an "error" line in
    // its place fails at once.
    bool waitForAnswer(const QString &op) { return !line("ok " + op.toUtf8(), -1, true).isEmpty(); }

    // Why the last wait failed, with what the peer printed.
    QString error() const { return m_error; }

private:
    QByteArray line(const QByteArray &prefix, int timeoutMs, bool errorEnds)
    {
        QDeadlineTimer until = PeerWait::deadline();
        if (timeoutMs >= 0 && timeoutMs < until.remainingTime())
            until = QDeadlineTimer(timeoutMs);
        QByteArray found;
        QByteArray errorLine;
        PeerWait::waitFor(
                m_process, QProcess::StandardOutput, m_buffer,
                [&](QByteArray &buffer) {
                    for (int end = buffer.indexOf('\n'); end >= 0; end = buffer.indexOf('\n')) {
                        const QByteArray next = buffer.left(end);
                        m_said += buffer.left(end + 1);
                        buffer.remove(0, end + 1);
                        if (next.startsWith(prefix)) {
                            found = next;
                            return true;
                        }
                        if (next.startsWith("error")) {
                            qWarning("zeroconf peer: %s", next.constData());
                            if (errorEnds) {
                                errorLine = next;
                                return true;
                            }
                        }
                    }
                    return false;
                },
                until);
        if (found.isEmpty()) {
            fail(errorLine.isEmpty()
                         ? QStringLiteral("said no \"%1\"").arg(QString::fromUtf8(prefix))
                         : QStringLiteral("answered \"%1\"").arg(QString::fromUtf8(errorLine)));
        }
        return found;
    }

    void fail(const QString &what)
    {
        m_error = PeerWait::report(QStringLiteral("zeroconf peer ") + what + QLatin1Char(';'),
                                   m_process, m_said + m_buffer);
        qWarning("%s", qPrintable(m_error));
    }

    QProcess m_process;
    QByteArray m_buffer; // not yet a whole line
    QByteArray m_said; // the whole lines, for a failure message
    QString m_error;
};

} // namespace NetnsPeer
