#include "opcuatestproxy.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <memory>

namespace {

constexpr int headerSize = 8;
// MSG: header, channel id, token id, sequence number, request id.
constexpr int requestIdOffset = 20;
constexpr int bodyOffset = 24;
// The request handle and service result in a typed answer: after the type
// id (4 bytes) and the header's time stamp (8), and after the handle (4).
constexpr int requestHandleOffset = bodyOffset + 4 + 8;
constexpr int serviceResultOffset = requestHandleOffset + 4;
// A Publish answer without data (keep-alive) is far smaller than this.
constexpr int dataAnswerMinSize = 256;
constexpr quint16 publishRequestId = 826;
constexpr quint16 readResponseId = 634;
constexpr quint16 publishResponseId = 829;
constexpr quint16 republishRequestId = 832;
constexpr quint16 republishResponseId = 835;
constexpr quint16 serviceFaultId = 397;
constexpr quint16 openSecureChannelRequestId = 446;
// OPN: header, channel id, then the policy URI's length and bytes.
constexpr int policyUriOffset = 12;
// Set on a client socket whose connection the proxy ended.
constexpr char endedHere[] = "endedByTheProxy";
constexpr quint32 badRequestInterrupted = 0x80840000u;
constexpr quint32 badTcpMessageTooLarge = 0x80800000u;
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

// A whole answer in one chunk turned into a ServiceFault with status: the
// answer's time stamp and request handle, no diagnostics, strings or
// additional header.
QByteArray faultChunk(const QByteArray &chunk, quint32 status)
{
    QByteArray out = chunk.left(bodyOffset);
    QByteArray typeId(4, '\0'); // the four-byte NodeId form
    typeId[0] = 0x01;
    qToLittleEndian(serviceFaultId, typeId.data() + 2);
    out += typeId;
    out += chunk.mid(bodyOffset + 4, 12);
    QByteArray rest(4 + 1 + 4 + 3, '\0');
    writeU32(rest, 0, status);
    writeU32(rest, 5, 0xFFFFFFFFu); // null string table
    out += rest;
    writeU32(out, 4, quint32(out.size()));
    return out;
}

// Where the body of a typed answer in one chunk begins (a Read answer's
// result count, a Republish answer's sequence number): after the type id
// and a header without diagnostics or additional header; -1 when the header
// is of another form.
int afterHeaderOffset(const QByteArray &chunk)
{
    int at = serviceResultOffset + 4;
    if (chunk.size() < at + 1 || chunk[at] != 0) // diagnostics
        return -1;
    ++at;
    if (chunk.size() < at + 4)
        return -1;
    const qint32 strings = qint32(readU32(chunk, at));
    at += 4;
    for (qint32 i = 0; i < strings; ++i) {
        if (chunk.size() < at + 4)
            return -1;
        at += 4 + qMax(0, qint32(readU32(chunk, at)));
    }
    // A null additional header: NodeId 0 in its two-byte form, no body.
    if (chunk.size() < at + 3 + 4 || chunk.mid(at, 3) != QByteArray(3, '\0'))
        return -1;
    return at + 3;
}

// A Read answer in one chunk without its last result, when that result is
// a status alone (mask 0x02 and four bytes) right before the diagnostics'
// count; empty otherwise.
QByteArray withoutLastReadResult(const QByteArray &chunk)
{
    const int count = afterHeaderOffset(chunk);
    constexpr int statusOnly = 5;
    constexpr int diagnosticsCount = 4;
    if (count < 0 || chunk.size() < count + 4 + statusOnly + diagnosticsCount)
        return QByteArray();
    const qint32 results = qint32(readU32(chunk, count));
    const int last = chunk.size() - diagnosticsCount - statusOnly;
    if (results < 1 || chunk[last] != 0x02)
        return QByteArray();
    QByteArray out = chunk;
    writeU32(out, count, quint32(results - 1));
    out.remove(last, statusOnly);
    writeU32(out, 4, quint32(out.size()));
    return out;
}

// The Error a server sends before it closes the connection.
QByteArray errorMessage(quint32 status, const QByteArray &reason)
{
    QByteArray out("ERRF");
    out += QByteArray(8, '\0');
    writeU32(out, 8, status);
    QByteArray length(4, '\0');
    writeU32(length, 0, quint32(reason.size()));
    out += length + reason;
    writeU32(out, 4, quint32(out.size()));
    return out;
}

// An OpenSecureChannel answer that names another security policy, or empty
// when the chunk is not of that form.
QByteArray withPolicy(const QByteArray &chunk, const QByteArray &uri)
{
    if (chunk.size() < policyUriOffset + 4)
        return QByteArray();
    const qint32 length = qint32(readU32(chunk, policyUriOffset));
    if (length < 0 || chunk.size() < policyUriOffset + 4 + length)
        return QByteArray();
    QByteArray out = chunk.left(policyUriOffset);
    QByteArray size(4, '\0');
    writeU32(size, 0, quint32(uri.size()));
    out += size + uri + chunk.mid(policyUriOffset + 4 + length);
    writeU32(out, 4, quint32(out.size()));
    return out;
}

// Ends a connection of the proxy in both directions.
void endConnection(QTcpSocket *client, QTcpSocket *upstream)
{
    client->setProperty(endedHere, true);
    client->disconnectFromHost();
    if (upstream)
        upstream->disconnectFromHost();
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

int OpcUaTestProxy::requestsOfType(quint16 typeId) const
{
    QMutexLocker lock(&m_mutex);
    return m_requests.value(typeId);
}

void OpcUaTestProxy::closeConnections()
{
    QObject *context = nullptr;
    {
        QMutexLocker lock(&m_startMutex);
        context = m_context;
    }
    if (!context)
        return;
    QMetaObject::invokeMethod(
            context,
            [this, context] {
                const auto clients = context->findChildren<QTcpSocket *>(
                        QString(), Qt::FindDirectChildrenOnly);
                for (QTcpSocket *client : clients) {
                    if (client->state() != QAbstractSocket::ConnectedState)
                        continue;
                    ++m_ended;
                    endConnection(client, client->findChild<QTcpSocket *>());
                }
            },
            Qt::BlockingQueuedConnection);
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
    if (type == "OPN" && !r.securityPolicyUri.isEmpty()) {
        const QByteArray out = withPolicy(chunk, r.securityPolicyUri);
        return out.isEmpty() ? chunk : out;
    }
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
    if (final == 'C')
        ++m_serverIntermediate;
    auto it = inProgress.find(id);
    if (it == inProgress.end()) {
        // The first chunk of a message decides what happens to all of it.
        Action action = Action::Pass;
        const quint16 typeId = typeIdOf(chunk);
        if (typeId == publishResponseId) {
            const int all = ++m_publish;
            if (final == 'C' || chunk.size() >= dataAnswerMinSize) {
                const int n = ++m_dataPublish;
                if (r.abortPublish.contains(n))
                    action = Action::Abort;
                else if (r.misdirectPublish.contains(n))
                    action = Action::Misdirect;
            }
            if (action == Action::Pass && final == 'F' && r.faultPublish.contains(all)) {
                ++m_faulted;
                return faultChunk(chunk, r.faultPublish.value(all));
            }
        } else if (typeId == readResponseId && final == 'F' && r.dropLastReadResult) {
            const QByteArray shortened = withoutLastReadResult(chunk);
            if (!shortened.isEmpty()) {
                ++m_shortenedReads;
                return shortened;
            }
        } else if (typeId == republishResponseId) {
            ++m_republish;
            const int at = afterHeaderOffset(chunk);
            if (r.abortRepublish) {
                action = Action::Abort;
            } else if (r.dropRepublish && chunk.size() >= requestHandleOffset + 4) {
                // Neither its request id nor its request handle names a
                // request the client made.
                ++m_droppedRepublishes;
                QByteArray out = chunk;
                writeU32(out, requestIdOffset, misdirectedIdBase + id);
                writeU32(out, requestHandleOffset,
                         misdirectedIdBase + readU32(chunk, requestHandleOffset));
                if (final == 'C')
                    inProgress.insert(id, Action::Unclaimed);
                return out;
            } else if (r.shiftRepublishSequence && final == 'F' && at >= 0) {
                ++m_shiftedRepublishes;
                QByteArray out = chunk;
                writeU32(out, at, readU32(chunk, at) + r.shiftRepublishSequence);
                return out;
            }
        }
        it = inProgress.insert(id, action);
        if (r.serviceResults.contains(typeId) && chunk.size() >= serviceResultOffset + 4) {
            ++m_rewrittenResults;
            QByteArray out = chunk;
            writeU32(out, serviceResultOffset, r.serviceResults.value(typeId));
            if (final != 'C')
                inProgress.erase(it);
            return out;
        }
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
    case Action::Misdirect:
    case Action::Unclaimed: {
        if (final != 'C' && action == Action::Misdirect)
            ++m_misdirected;
        QByteArray out = chunk;
        writeU32(out, requestIdOffset, misdirectedIdBase + id);
        return out;
    }
    }
    return chunk;
}

void OpcUaTestProxy::forward(QTcpSocket *client, QTcpSocket *upstream, QByteArray &fromClient,
                             const std::shared_ptr<QList<QByteArray>> &held)
{
    const Rules r = rules();
    while (fromClient.size() >= headerSize) {
        const quint32 size = readU32(fromClient, 4);
        if (size < headerSize || quint32(fromClient.size()) < size)
            return;
        const QByteArray chunk = fromClient.left(int(size));
        fromClient.remove(0, int(size));
        if (size > m_largestClientChunk)
            m_largestClientChunk = size;
        // As a server would that acknowledged this size.
        if (r.ackReceiveBufferSize && size > r.ackReceiveBufferSize) {
            ++m_refused;
            client->write(
                    errorMessage(badTcpMessageTooLarge, "chunk larger than the receive buffer"));
            endConnection(client, upstream);
            fromClient.clear();
            return;
        }
        const quint16 typeId = chunk.startsWith("MSG") ? typeIdOf(chunk) : 0;
        if (typeId != 0) {
            QMutexLocker lock(&m_mutex);
            ++m_requests[typeId];
        }
        // The request as the rule that ends connections names it.
        int request = typeId != 0 ? typeId : -1;
        if (chunk.startsWith("HEL"))
            request = helloRequest;
        else if (chunk.startsWith("OPN"))
            request = openSecureChannelRequestId;
        if (request >= 0 && r.endAtRequest.contains(quint16(request))) {
            const quint32 status = r.endAtRequest.value(quint16(request));
            if (status != 0)
                client->write(errorMessage(status, "ended by the test proxy"));
            ++m_ended;
            endConnection(client, upstream);
            fromClient.clear();
            return;
        }
        if (typeId == publishRequestId)
            ++m_publishRequests;
        if (typeId == republishRequestId) {
            ++m_republishRequests;
            QElapsedTimer now;
            now.start();
            m_republishRequestAtMs = now.msecsSinceReference();
        }
        if (!held->isEmpty()) {
            held->append(chunk);
        } else if (typeId != 0 && r.delayRequests.contains(typeId)) {
            ++m_delayed;
            held->append(chunk);
            QTimer::singleShot(r.delayMs, upstream, [this, upstream, held] {
                for (const QByteArray &c : qAsConst(*held))
                    upstream->write(c);
                held->clear();
                ++m_releases;
            });
        } else {
            upstream->write(chunk);
        }
    }
}

void OpcUaTestProxy::run()
{
    QTcpServer server;
    const bool ok = server.listen(QHostAddress::LocalHost, 0);
    {
        QMutexLocker lock(&m_startMutex);
        m_port = ok ? server.serverPort() : 0;
        m_context = ok ? &server : nullptr;
        m_startDone = true;
        m_started.wakeAll();
    }
    if (!ok)
        return;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
        while (QTcpSocket *client = server.nextPendingConnection()) {
            // The upstream socket and the buffers of both directions live with
            // the client socket.
            auto *upstream = new QTcpSocket(client);
            auto buffer = std::make_shared<QByteArray>();
            auto fromClient = std::make_shared<QByteArray>();
            // Chunks of the client held up, to go on in their order.
            auto held = std::make_shared<QList<QByteArray>>();
            auto inProgress = std::make_shared<QHash<quint32, Action>>();
            ++m_made;
            ++m_open;
            upstream->connectToHost(QHostAddress::LocalHost, m_serverPort);
            QObject::connect(client, &QTcpSocket::readyRead, client,
                             [this, client, upstream, fromClient, held] {
                                 *fromClient += client->readAll();
                                 if (!m_hung)
                                     forward(client, upstream, *fromClient, held);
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
            // The server ended it, unless the client did first.
            QObject::connect(upstream, &QTcpSocket::disconnected, client, [client] {
                if (client->state() == QAbstractSocket::ConnectedState)
                    endConnection(client, nullptr);
            });
            QObject::connect(client, &QTcpSocket::disconnected, client, [this, client] {
                --m_open;
                if (!client->property(endedHere).toBool())
                    ++m_closedByClient;
                client->deleteLater();
            });
        }
    });
    exec();
    QMutexLocker lock(&m_startMutex);
    m_context = nullptr;
}
