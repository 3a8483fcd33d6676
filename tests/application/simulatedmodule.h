#pragma once

#include "tests/netns/netnspeer.h"

#include <QProcess>
#include <QTcpSocket>

namespace KaViewProgram {

// One simulated module in the peer namespace: tools/kamodule-sim serving
// Modbus TCP on the peer address, and tools/announce-module announcing it.
class SimulatedModule
{
public:
    SimulatedModule(QString family, QString kind, QString serial, int port)
        : m_family(std::move(family))
        , m_kind(std::move(kind))
        , m_serial(std::move(serial))
        , m_port(port)
    { }
    ~SimulatedModule()
    {
        for (QProcess *process : {&m_announcer, &m_sim}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(1000);
            }
        }
    }

    // The network name the announcer gives it.
    QString instanceName() const
    {
        const bool tessal = m_family == QLatin1String("tessal");
        return QStringLiteral("%1%2%3 %4")
                .arg(tessal ? QStringLiteral("Tessal") : QStringLiteral("NOLA"),
                     tessal ? QStringLiteral("-") : QStringLiteral(" "), m_kind, m_serial);
    }

    // Starts the simulator without waiting for it (nothing here blocks).
    bool startSimulator()
    {
        m_output.clear();
        m_control.abort();
        return NetnsPeer::start(m_sim,
                                {binary(QStringLiteral("kamodule-sim")), QStringLiteral("--host"),
                                 address(), QStringLiteral("--port"), QString::number(m_port),
                                 QStringLiteral("--control-port"), QString::number(m_port + 1),
                                 QStringLiteral("--family"), m_family, QStringLiteral("--kind"),
                                 m_kind, QStringLiteral("--fw"), QStringLiteral("0.0.13"),
                                 QStringLiteral("--serial"), m_serial});
    }
    // True once the simulator said it listens.
    bool isListening()
    {
        m_output += m_sim.readAllStandardOutput();
        return m_output.contains("listening");
    }
    // Waits for that, or for the simulator's end (PeerWait); error() then
    // tells what it printed.
    bool waitListening()
    {
        if (PeerWait::waitFor(m_sim, QProcess::StandardOutput, m_output,
                              [](const QByteArray &out) { return out.contains("listening"); }))
            return true;
        m_error = PeerWait::report(QStringLiteral("kamodule-sim"), m_sim, m_output);
        qWarning("%s", qPrintable(m_error));
        return false;
    }
    QString error() const { return m_error; }
    bool startAnnouncer()
    {
        return NetnsPeer::start(m_announcer,
                                {QStringLiteral("/usr/bin/python3"),
                                 NetnsPeer::sourceDir() + QStringLiteral("/tools/announce-module"),
                                 QStringLiteral("--family"), m_family, QStringLiteral("--kind"),
                                 m_kind, QStringLiteral("--fw"), QStringLiteral("0.0.13"),
                                 QStringLiteral("--address"), address(), QStringLiteral("--port"),
                                 QString::number(m_port), QStringLiteral("--serial"), m_serial});
    }
    // Both, waiting for the simulator to listen.
    bool start()
    {
        if (!startSimulator() || !startAnnouncer()) {
            m_error = QStringLiteral("cannot start the simulator or its announcer");
            return false;
        }
        return waitListening();
    }
    // Gone at once, mid-exchange, as a module whose power fails; the
    // announcement stays. Returns at once: the process ends soon after.
    void killSimulator()
    {
        m_control.abort();
        m_sim.kill();
    }
    bool isSimulatorRunning() const { return m_sim.state() != QProcess::NotRunning; }
    // Where it serves Modbus, as host:port.
    QString modbusEndpoint() const
    {
        return address() + QLatin1Char(':') + QString::number(m_port);
    }

    // One control line of the simulator; its answer.
    QString control(const QString &line)
    {
        if (m_control.state() != QAbstractSocket::ConnectedState) {
            m_control.connectToHost(address(), quint16(m_port + 1));
            if (!m_control.waitForConnected(3000))
                return QStringLiteral("error no control connection");
        }
        m_control.write((line + QLatin1Char('\n')).toUtf8());
        if (!PeerWait::waitForLine(m_control, m_sim))
            return QStringLiteral("error no answer: ")
                    + PeerWait::report(QStringLiteral("kamodule-sim"), m_sim, m_output);
        return QString::fromUtf8(m_control.readLine()).trimmed();
    }

private:
    static QString address() { return QString::fromLocal8Bit(qgetenv("KA_NETNS_PEER_ADDR")); }
    static QString binary(const QString &name)
    {
        return QString::fromLocal8Bit(qgetenv("KA_BINARY_DIR")) + QStringLiteral("/bin/") + name;
    }

    const QString m_family;
    const QString m_kind;
    const QString m_serial;
    const int m_port;
    QProcess m_sim;
    QProcess m_announcer;
    QTcpSocket m_control;
    QByteArray m_output;
    QString m_error;
};

} // namespace KaViewProgram
