#include "opcuatestserver.h"

#include "opcua/attributeservices.h"
#include "opcua/client.h"
#include "opcua/datavalue.h"
#include "tests/peers/peerwait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpServer>

namespace {

constexpr int installTimeoutMs = 300000;
// A port taken by another program between our probe and node's listen
// fails at once; another port is tried.
constexpr int attempts = 3;

} // namespace

OpcUaTestServer::Node::~Node()
{
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
}

OpcUaTestServer::~OpcUaTestServer() = default;

QString OpcUaTestServer::peerDir()
{
    return QDir(qEnvironmentVariable("KA_SOURCE_DIR", QStringLiteral(KA_SOURCE_DIR)))
            .filePath(QStringLiteral("tools/opcua-server"));
}

bool OpcUaTestServer::ensureInstalled(QString *error)
{
    const QDir dir(peerDir());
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

// Node listens seconds after the probe. A port the kernel hands out for
// outgoing connections may be taken meanwhile by a connection of a test
// beside this one, so the port is drawn from below that range, where only
// another listener can take it, and node's all-address listen is probed.
quint16 OpcUaTestServer::freePort()
{
    constexpr int lowest = 10000;
    int firstEphemeral = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const int first = range.readAll().simplified().split(' ').value(0).toInt(&ok);
        if (ok)
            firstEphemeral = first;
    }
    for (int draw = 0; draw < 50 && firstEphemeral > lowest + 1000; ++draw) {
        const auto port = quint16(QRandomGenerator::global()->bounded(lowest, firstEphemeral));
        QTcpServer probe;
        if (probe.listen(QHostAddress::Any, port))
            return port;
    }
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool OpcUaTestServer::start(const QByteArray &channelsJson, int blockMs)
{
    return launch(channelsJson, blockMs) && waitReady();
}

void OpcUaTestServer::reset(const QByteArray &channelsJson, int blockMs)
{
    // A server beside another lets go of the node without ending it.
    if (!m_beside)
        kill();
    m_node.reset();
    m_launched = false;
    m_ready = false;
    m_channelsJson = channelsJson;
    m_blockMs = blockMs;
    m_t0Ms = 0;
    m_error.clear();
}

bool OpcUaTestServer::launch(const QByteArray &channelsJson, int blockMs)
{
    reset(channelsJson, blockMs);
    m_beside = false;
    if (!ensureInstalled(&m_error))
        return false;
    m_launched = spawn();
    return m_launched;
}

bool OpcUaTestServer::launchBeside(OpcUaTestServer &host, const QByteArray &channelsJson,
                                   int blockMs)
{
    reset(channelsJson, blockMs);
    // A node whose first server cannot listen (its port was taken) ends,
    // and host tries again in another: only a node whose first server is up
    // is asked for more.
    if (!host.waitReady()) {
        m_error = QStringLiteral("the host server did not come up: ") + host.error();
        return false;
    }
    m_node = host.m_node;
    m_beside = true;
    m_launched = ask();
    return m_launched;
}

bool OpcUaTestServer::spawn()
{
    m_node = std::make_shared<Node>();
    m_port = freePort();
    QProcess &process = m_node->process;
    process.setWorkingDirectory(peerDir());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral("node"),
                  {QStringLiteral("server.js"), QStringLiteral("--port"), QString::number(m_port),
                   QStringLiteral("--block-ms"), QString::number(m_blockMs),
                   QStringLiteral("--channels"), QString::fromUtf8(m_channelsJson)});
    if (!process.waitForStarted(30000)) {
        m_error = PeerWait::report(QStringLiteral("node"), process);
        return false;
    }
    m_node->pending.insert(m_port);
    return true;
}

// One more server in the running node.
bool OpcUaTestServer::ask()
{
    m_port = freePort();
    const QJsonObject command{{"op", "add"},
                              {"port", m_port},
                              {"blockMs", m_blockMs},
                              {"channels", QJsonDocument::fromJson(m_channelsJson).array()}};
    m_node->pending.insert(m_port);
    m_node->process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    return m_node->process.waitForBytesWritten(10000);
}

void OpcUaTestServer::Node::read()
{
    process.setReadChannel(QProcess::StandardOutput);
    out += process.readAll();
    for (int end = out.indexOf('\n', parsed); end >= 0; end = out.indexOf('\n', parsed)) {
        const QByteArray line = out.mid(parsed, end - parsed);
        parsed = end + 1;
        const QList<QByteArray> words = line.split(' ');
        if (words.size() >= 2 && (words.first() == "READY" || words.first() == "FAILED")) {
            const quint16 port = quint16(words.at(1).toUInt());
            answers.insert(port, line);
            pending.remove(port);
        }
    }
}

bool OpcUaTestServer::waitReady()
{
    if (!m_launched || !m_node)
        return false;
    const QDeadlineTimer until = PeerWait::deadline();
    // A retry may start another node: the wait is on the one of the moment.
    const auto wait = [&](auto done) {
        Node &node = *m_node;
        QByteArray unused;
        return PeerWait::waitFor(
                node.process, QProcess::StandardOutput, unused,
                [&](const QByteArray &) {
                    node.out += unused;
                    unused.clear();
                    node.read();
                    return done();
                },
                until);
    };
    for (int attempt = 0; !m_ready && attempt < attempts; ++attempt) {
        // A retry is a launch of its own: kill() let go of the last one.
        if (attempt > 0) {
            if (!(m_beside ? ask() : spawn()))
                break;
            m_launched = true;
        }
        Node &current = *m_node;
        wait([&] { return current.answers.contains(m_port); });
        const QByteArray line = current.answers.value(m_port);
        if (line.startsWith("READY ")) {
            m_t0Ms = line.split(' ').value(2).toLongLong();
            m_ready = true;
            m_error.clear();
            break;
        }
        m_error = PeerWait::report(QStringLiteral("node-opcua server on port %1 not ready: %2;")
                                           .arg(m_port)
                                           .arg(line.isEmpty() ? QStringLiteral("no READY line")
                                                               : QString::fromLocal8Bit(line)),
                                   current.process, current.out);
        if (until.hasExpired() || (m_beside && current.process.state() == QProcess::NotRunning))
            break;
        if (!m_beside)
            kill();
    }
    if (!m_ready) {
        m_launched = false;
        return false;
    }
    // A server still coming up beside this one holds node's only thread for
    // seconds: the test uses none of them before all are up. A server that
    // failed reports it where it is waited for.
    if (!wait([&] { return m_node->pending.isEmpty(); })
        && m_node->process.state() == QProcess::NotRunning) {
        m_error = PeerWait::report(
                QStringLiteral("node-opcua server on port %1 ended;").arg(m_port), m_node->process,
                m_node->out);
        m_ready = false;
        m_launched = false;
        return false;
    }
    return true;
}

void OpcUaTestServer::kill()
{
    m_launched = false;
    m_ready = false;
    if (m_node && m_node->process.state() != QProcess::NotRunning) {
        m_node->process.terminate();
        if (!m_node->process.waitForFinished(5000)) {
            m_node->process.kill();
            m_node->process.waitForFinished(5000);
        }
    }
}

QString OpcUaTestServer::firstExchange() const
{
    OpcUa::ClientConfig patient;
    patient.timeoutMs = int(PeerWait::scaledMs(10000));
    OpcUa::Client client(patient);
    OpcUa::StatusCode st = client.connect(endpointUrl());
    if (st != OpcUa::StatusCode::Good)
        return QStringLiteral("the server that is ready does not take a first connect: %1")
                .arg(st.toString());
    // Channel 0's sample rate.
    OpcUa::ReadValueId node;
    node.nodeId = OpcUa::NodeId(1, 4994);
    QVector<OpcUa::DataValue> values;
    st = client.read({node}, &values);
    if (st != OpcUa::StatusCode::Good)
        return QStringLiteral("the server that is ready does not answer a first read: %1")
                .arg(st.toString());
    return QString();
}

QString OpcUaTestServer::endpointUrl() const
{
    return QStringLiteral("opc.tcp://127.0.0.1:%1").arg(m_port);
}
