#include "opcuatestproxy.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include <memory>

namespace {

constexpr int headerSize = 8;
// MSG: header, channel id, token id, sequence number, request id.
constexpr int requestIdOffset = 20;
constexpr int bodyOffset = 24;
// A Publish answer without data (keep-alive) is far smaller than this.
constexpr int dataAnswerMinSize = 256;
constexpr quint16 publishResponseId = 829;
constexpr quint16 republishResponseId = 835;
constexpr quint32 badRequestInterrupted = 0x80840000u;
constexpr quint32 misdirectedIdBase = 0x7F000000u;

quint32 readU32(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

void writeU32(QByteArray &b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

// The encoding id of a message body in the four-byte NodeId form, or 0.
quint16 typeIdOf(const QByteArray &chunk)
{
    if (chunk.size() < bodyOffset + 4 || chunk[bodyOffset] != 0x01 || chunk[bodyOffset + 1] != 0)
        return 0;
    return qFromLittleEndian<quint16>(chunk.constData() + bodyOffset + 2);
}

// The final chunk of a message turned into an Abort: same header fields,
// body = status + reason.
QByteArray abortChunk(const QByteArray &chunk)
{
    QByteArray out = chunk.left(bodyOffset);
    out[3] = 'A';
    const QByteArray reason("aborted by the test proxy");
    QByteArray body(8, '\0');
    writeU32(body, 0, badRequestInterrupted);
    writeU32(body, 4, quint32(reason.size()));
    out += body + reason;
    writeU32(out, 4, quint32(out.size()));
    return out;
}

} // namespace

OpcUaTestProxy::OpcUaTestProxy(quint16 serverPort)
    : m_serverPort(serverPort)
{ }

OpcUaTestProxy::~OpcUaTestProxy()
{
    quit();
    wait();
}

bool OpcUaTestProxy::listen()
{
    start();
    QMutexLocker lock(&m_startMutex);
    while (!m_startDone)
        m_started.wait(&m_startMutex);
    return m_port != 0;
}

QString OpcUaTestProxy::endpointUrl() const
{
    return QStringLiteral("opc.tcp://127.0.0.1:%1").arg(m_port);
}

void OpcUaTestProxy::setRules(const Rules &rules)
{
    QMutexLocker lock(&m_mutex);
    m_rules = rules;
}

OpcUaTestProxy::Rules OpcUaTestProxy::rules() const
{
    QMutexLocker lock(&m_mutex);
    return m_rules;
}

QByteArray OpcUaTestProxy::rewrite(const QByteArray &chunk, QHash<quint32, Action> &inProgress)
{
    const Rules r = rules();
    const QByteArray type = chunk.left(3);
    if (type == "ACK" && chunk.size() >= 28) {
        QByteArray out = chunk;
        if (r.ackReceiveBufferSize)
            writeU32(out, 12, r.ackReceiveBufferSize);
        if (r.ackSendBufferSize)
            writeU32(out, 16, r.ackSendBufferSize);
        return out;
    }
    if (type != "MSG" || chunk.size() < bodyOffset)
        return chunk;
    const quint32 id = readU32(chunk, requestIdOffset);
    const char final = chunk[3];
    auto it = inProgress.find(id);
    if (it == inProgress.end()) {
        // The first chunk of a message decides what happens to all of it.
        Action action = Action::Pass;
        const quint16 typeId = typeIdOf(chunk);
        if (typeId == publishResponseId && (final == 'C' || chunk.size() >= dataAnswerMinSize)) {
            const int n = ++m_dataPublish;
            if (r.abortPublish.contains(n))
                action = Action::Abort;
            else if (r.misdirectPublish.contains(n))
                action = Action::Misdirect;
        } else if (typeId == republishResponseId) {
            ++m_republish;
            if (r.abortRepublish)
                action = Action::Abort;
        }
        it = inProgress.insert(id, action);
    }
    const Action action = *it;
    if (final != 'C')
        inProgress.erase(it);
    switch (action) {
    case Action::Pass:
        return chunk;
    case Action::Abort:
        if (final == 'C')
            return chunk;
        ++m_aborted;
        return abortChunk(chunk);
    case Action::Misdirect: {
        if (final != 'C')
            ++m_misdirected;
        QByteArray out = chunk;
        writeU32(out, requestIdOffset, misdirectedIdBase + id);
        return out;
    }
    }
    return chunk;
}

void OpcUaTestProxy::run()
{
    QTcpServer server;
    const bool ok = server.listen(QHostAddress::LocalHost, 0);
    {
        QMutexLocker lock(&m_startMutex);
        m_port = ok ? server.serverPort() : 0;
        m_startDone = true;
        m_started.wakeAll();
    }
    if (!ok)
        return;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
        while (QTcpSocket *client = server.nextPendingConnection()) {
            // The upstream socket and the buffer of server bytes live with the client socket.
            auto *upstream = new QTcpSocket(client);
            auto buffer = std::make_shared<QByteArray>();
            auto inProgress = std::make_shared<QHash<quint32, Action>>();
            upstream->connectToHost(QHostAddress::LocalHost, m_serverPort);
            QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, upstream] {
                const QByteArray bytes = client->readAll();
                if (!m_hung)
                    upstream->write(bytes);
            });
            QObject::connect(upstream, &QTcpSocket::readyRead, client,
                             [this, client, upstream, buffer, inProgress] {
                                 *buffer += upstream->readAll();
                                 if (m_hung)
                                     return;
                                 while (buffer->size() >= headerSize) {
                                     const quint32 size = readU32(*buffer, 4);
                                     if (size < headerSize || quint32(buffer->size()) < size)
                                         break;
                                     client->write(rewrite(buffer->left(int(size)), *inProgress));
                                     buffer->remove(0, int(size));
                                 }
                             });
            QObject::connect(client, &QTcpSocket::disconnected, upstream,
                             &QTcpSocket::disconnectFromHost);
            QObject::connect(upstream, &QTcpSocket::disconnected, client,
                             &QTcpSocket::disconnectFromHost);
            QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        }
    });
    exec();
}
