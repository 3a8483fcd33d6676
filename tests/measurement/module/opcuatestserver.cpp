#include "opcuatestserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>

namespace {

QString serverDir()
{
    return QDir(qEnvironmentVariable("KA_SOURCE_DIR", QStringLiteral(KA_SOURCE_DIR)))
            .filePath(QStringLiteral("tools/opcua-server"));
}

constexpr int installTimeoutMs = 300000;
constexpr int startTimeoutMs = 90000;

} // namespace

OpcUaTestServer::~OpcUaTestServer()
{
    kill();
}

bool OpcUaTestServer::ensureInstalled(QString *error)
{
    const QDir dir(serverDir());
    if (QFileInfo::exists(
                dir.filePath(QStringLiteral("node_modules/node-opcua-server/package.json"))))
        return true;
    QProcess npm;
    npm.setWorkingDirectory(dir.path());
    npm.setProcessChannelMode(QProcess::MergedChannels);
    npm.start(QStringLiteral("npm"),
              {QStringLiteral("ci"), QStringLiteral("--no-audit"), QStringLiteral("--no-fund")});
    if (!npm.waitForFinished(installTimeoutMs) || npm.exitCode() != 0) {
        *error = QStringLiteral("npm ci failed: ") + QString::fromLocal8Bit(npm.readAll());
        npm.kill();
        npm.waitForFinished(5000);
        return false;
    }
    return true;
}

quint16 OpcUaTestServer::freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool OpcUaTestServer::start(const QByteArray &channelsJson, int blockMs)
{
    return launch(channelsJson, blockMs) && waitReady();
}

bool OpcUaTestServer::launch(const QByteArray &channelsJson, int blockMs)
{
    kill();
    m_channelsJson = channelsJson;
    m_blockMs = blockMs;
    m_t0Ms = 0;
    m_error.clear();
    if (!ensureInstalled(&m_error))
        return false;
    m_launched = spawn();
    return m_launched;
}

bool OpcUaTestServer::spawn()
{
    m_port = freePort();
    m_process.setWorkingDirectory(serverDir());
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral("node"),
                    {QStringLiteral("server.js"), QStringLiteral("--port"), QString::number(m_port),
                     QStringLiteral("--block-ms"), QString::number(m_blockMs),
                     QStringLiteral("--channels"), QString::fromUtf8(m_channelsJson)});
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("node did not start: ") + m_process.errorString();
        return false;
    }
    return true;
}

bool OpcUaTestServer::waitReady()
{
    if (m_ready)
        return true;
    if (!m_launched)
        return false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0 && !spawn())
            break;
        const QDeadlineTimer deadline(startTimeoutMs);
        QByteArray out;
        while (!deadline.hasExpired()) {
            out += m_process.readAllStandardOutput();
            const int at = out.indexOf("READY ");
            const int end = at >= 0 ? out.indexOf('\n', at) : -1;
            if (end > at) {
                m_t0Ms = out.mid(at + 6, end - at - 6).trimmed().toLongLong();
                m_ready = true;
                return true;
            }
            if (m_process.state() != QProcess::Running)
                break;
            m_process.waitForReadyRead(int(qMin<qint64>(500, deadline.remainingTime())));
        }
        m_error = QStringLiteral("server did not become ready: ")
                + QString::fromLocal8Bit(m_process.readAllStandardError().right(2000));
        kill();
        // A port taken in between makes node fail at once: try another.
        if (deadline.hasExpired())
            break;
    }
    m_launched = false;
    return false;
}

void OpcUaTestServer::kill()
{
    m_launched = false;
    m_ready = false;
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QString OpcUaTestServer::endpointUrl() const
{
    return QStringLiteral("opc.tcp://127.0.0.1:%1").arg(m_port);
}
