/*
 * Starts one kamodule-sim process for a test and gives it two ways in: a line-based TCP control
 * socket and a libmodbus TCP client. start() must succeed before control() or connect() is used,
 * and connect() must succeed before the register helpers are used, because they pass m_ctx
 * straight to libmodbus. Register numbers given to the helpers count from 1 and are turned into
 * libmodbus's zero-based addresses. stop(), which the destructor also calls, closes the client
 * before it ends the process.
 */
#include "simprocess.h"

#include "tests/peers/peerwait.h"
#include "tools/kamodule-sim/kasimblocks.h"

#include <QRegularExpression>

// Each SimProcess ends its simulator when it goes out of scope, so a failed check cannot leave a
// process running.
SimProcess::~SimProcess()
{
    stop();
}

QString SimProcess::program()
{
    return qEnvironmentVariable("KA_BINARY_DIR") + QStringLiteral("/bin/kamodule-sim");
}

bool SimProcess::start(const QStringList &args)
{
    // Only stderr is forwarded, so stdout stays readable for the port line below.
    m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Both ports are asked for as 0, and the real numbers are learned from the first output line,
    // so several simulators can run at once.
    m_proc.start(program(), QStringList{"--port", "0", "--control-port", "0"} + args);
    if (!m_proc.waitForStarted(30000))
        return false;
    // Its first line says where it listens.
    QByteArray line;
    if (!PeerWait::waitFor(m_proc, QProcess::StandardOutput, line,
                           [](const QByteArray &out) { return out.contains('\n'); })) {
        qWarning("%s", qPrintable(PeerWait::report(QStringLiteral("kamodule-sim"), m_proc, line)));
        return false;
    }
    const QRegularExpression re(QStringLiteral("port (\\d+) control (\\d+)"));
    const auto m = re.match(QString::fromLatin1(line));
    if (!m.hasMatch())
        return false;
    // For example, "port 40123 control 40124" gives m_port 40123 and m_controlPort 40124.
    m_port = m.captured(1).toInt();
    m_controlPort = m.captured(2).toInt();
    m_control.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_controlPort));
    return m_control.waitForConnected(3000);
}

void SimProcess::stop()
{
    // The Modbus client is closed first so it is not left connected to a process that is going
    // away.
    disconnect();
    m_control.abort();
    if (m_proc.state() != QProcess::NotRunning) {
        m_proc.terminate();
        // terminate() gets 3 s before kill(), which gets another 3 s.
        if (!m_proc.waitForFinished(3000)) {
            m_proc.kill();
            m_proc.waitForFinished(3000);
        }
    }
}

QString SimProcess::control(const QString &line)
{
    m_control.write((line + QLatin1Char('\n')).toUtf8());
    // A missing reply only warns, and readLine() may then return an empty string, so callers see
    // "" rather than a failure.
    if (!PeerWait::waitForLine(m_control, m_proc, 200)) {
        qWarning("%s",
                 qPrintable(PeerWait::report(
                         QStringLiteral("kamodule-sim gave no answer to \"%1\";").arg(line),
                         m_proc)));
    }
    return QString::fromUtf8(m_control.readLine()).trimmed();
}

modbus_t *SimProcess::connect(int timeoutMs)
{
    // Any earlier context is freed first, so calling connect() again gives a fresh connection.
    disconnect();
    m_ctx = modbus_new_tcp("127.0.0.1", m_port);
    if (!m_ctx)
        return nullptr;
    // The time-out is split into seconds and microseconds, e.g. 2500 ms gives 2 s and 500000 µs.
    modbus_set_response_timeout(m_ctx, uint32_t(timeoutMs / 1000),
                                uint32_t(timeoutMs % 1000) * 1000);
    if (modbus_connect(m_ctx) != 0) {
        modbus_free(m_ctx);
        m_ctx = nullptr;
    }
    return m_ctx;
}

void SimProcess::disconnect()
{
    if (m_ctx) {
        modbus_close(m_ctx);
        modbus_free(m_ctx);
        m_ctx = nullptr;
    }
}

QByteArray SimProcess::readRegs(int reg, int count, int *rc)
{
    QVector<quint16> regs(count);
    // n is libmodbus's count of registers read, or -1 on error, and it is passed through rc so
    // callers can check failures.
    const int n = modbus_read_input_registers(m_ctx, reg - 1, count, regs.data());
    if (rc)
        *rc = n;
    // A short or failed read gives an empty array rather than a partial image.
    return n == count ? KaSimImage::fromRegs(regs.constData(), count) : QByteArray();
}

QByteArray SimProcess::mailbox(quint16 cmd, quint16 seq, const QByteArray &payload, int *rc)
{
    // The request image is built from header and payload and written, and the response is read in
    // one function-23 exchange.
    const QVector<quint16> w = KaSimImage(KaSimBlocks::mailboxRequest(cmd, seq, payload)).toRegs();
    QVector<quint16> r(KaSimRegs::mailboxResponseCount);
    const int n = modbus_write_and_read_registers(m_ctx, KaSimRegs::mailboxRequest - 1, w.size(),
                                                  w.constData(), KaSimRegs::mailboxResponse - 1,
                                                  r.size(), r.data());
    if (rc)
        *rc = n;
    return n == r.size() ? KaSimImage::fromRegs(r.constData(), r.size()) : QByteArray();
}

QByteArray SimProcess::wfWindow(quint16 id, quint16 ch, quint32 offset, int reg, int count, int *rc)
{
    // 8-byte selection: id at 0, channel at 2, offset at 4, written as the 4 registers at wfSelect
    // before the window is read.
    KaSimImage sel(8);
    sel.setU16(0, id);
    sel.setU16(2, ch);
    sel.setU32(4, offset);
    const QVector<quint16> w = sel.toRegs();
    QVector<quint16> r(count);
    const int n = modbus_write_and_read_registers(m_ctx, KaSimRegs::wfSelect - 1, 4, w.constData(),
                                                  reg - 1, count, r.data());
    if (rc)
        *rc = n;
    return n == count ? KaSimImage::fromRegs(r.constData(), count) : QByteArray();
}
