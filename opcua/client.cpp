#include "opcua/client.h"

#include "opcua/binaryreader.h"
#include "opcua/binarywriter.h"
#include "opcua/messagedecoder.h"
#include "opcua/messageencoder.h"
#include "opcua/securechannelmessages.h"
#include "opcua/sessionservices.h"
#include "opcua/statuscode.h"
#include "opcua/transportmessages.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpSocket>
#include <QUrl>

namespace OpcUa {

namespace {

// How long a Publish may wait at the server: keep-alives come much sooner.
constexpr quint32 publishTimeoutHintMs = 600000;
constexpr int closeTimeoutMs = 1000;

struct MonitoredItem
{
    quint32 subscriptionId = 0;
    quint32 monitoredItemId = 0;
    DataChangeCallback callback;
};

// A time limit measured from construction.
class Deadline
{
public:
    explicit Deadline(int ms)
        : m_ms(ms)
    {
        m_timer.start();
    }
    int remaining() const { return int(qMax<qint64>(0, m_ms - m_timer.elapsed())); }
    bool expired() const { return m_timer.elapsed() >= m_ms; }

private:
    QElapsedTimer m_timer;
    qint64 m_ms;
};

} // namespace

class Client::Private
{
public:
    explicit Private(const ClientConfig &c)
        : config(c)
    { }

    // Transport.
    quint32 openSocket(const QString &host, quint16 port);
    quint32 write(const QByteArray &bytes);
    quint32 waitMessage(const Deadline &deadline, SecureMessage *msg);
    quint32 fail(quint32 status);
    void closeSocket();

    // Secure channel.
    quint32 hello(const QString &url);
    // Writes an OpenSecureChannel request (issue or renewal) under a fresh id.
    quint32 sendOpen(OpenSecureChannelRequest::RequestType type, quint32 *id);
    quint32 openChannel();
    void applyToken(const OpenSecureChannelResponse &r);
    quint32 checkToken(const SecureMessage &msg) const;

    // Services.
    RequestHeader header(quint32 timeoutHint);
    quint32 sendMessage(const QByteArray &body, quint32 *requestId);
    quint32 call(const QByteArray &request, quint32 responseType, QByteArray *response,
                 int timeoutMs);
    // One request and its decoded response: Good, or the transport, decoding
    // or Bad service status.
    template<typename Request, typename Response>
    quint32 service(Request &req, quint32 responseType, Response *resp, int timeoutMs = -1)
    {
        const int limit = timeoutMs < 0 ? config.timeoutMs : timeoutMs;
        req.header = header(quint32(limit));
        QByteArray body, bytes;
        BinaryWriter w(&body);
        req.encode(w);
        const quint32 st = call(body, responseType, &bytes, limit);
        if (st != StatusCode::Good)
            return st;
        BinaryReader r(bytes);
        *resp = Response::decode(r);
        if (!r.ok())
            return r.status();
        return StatusCode::isBad(resp->header.serviceResult) ? resp->header.serviceResult
                                                             : StatusCode::Good;
    }
    // Good when service calls can go out.
    quint32 sessionStatus() const
    {
        if (broken != StatusCode::Good)
            return broken;
        return socket && sessionActive ? StatusCode::Good : StatusCode::BadServerNotConnected;
    }
    quint32 dispatch(const SecureMessage &msg);
    quint32 handlePublish(const SecureMessage &msg);
    quint32 maintain();

    ClientConfig config;
    QString endpointUrl;
    std::unique_ptr<QTcpSocket> socket;
    MessageDecoder decoder;
    MessageEncoder encoder;
    quint32 broken = StatusCode::Good;
    bool sessionActive = false;

    quint32 channelId = 0;
    quint32 tokenId = 0;
    quint32 previousTokenId = 0;
    quint32 lifetimeMs = 0;
    QElapsedTimer tokenAge;
    quint32 renewalRequestId = 0;
    int renewals = 0;

    NodeId authenticationToken;
    quint32 requestId = 0;
    quint32 requestHandle = 0;

    QHash<quint32, SubscriptionInfo> subscriptions;
    QHash<quint32, MonitoredItem> items; // by client handle
    quint32 nextClientHandle = 1;
    QSet<quint32> pendingPublishes;
    int publishLimit = 3;
    QVector<SubscriptionAcknowledgement> acks;
    QElapsedTimer lastPublishResponse;
    bool dispatchedData = false;
};

quint32 Client::Private::fail(quint32 status)
{
    if (broken == StatusCode::Good)
        broken = StatusCode::isBad(status) ? status : StatusCode::BadCommunicationError;
    closeSocket();
    return broken;
}

void Client::Private::closeSocket()
{
    if (socket) {
        socket->abort();
        socket.reset();
    }
    sessionActive = false;
    pendingPublishes.clear();
    renewalRequestId = 0;
}

quint32 Client::Private::openSocket(const QString &host, quint16 port)
{
    socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(host, port);
    if (!socket->waitForConnected(config.timeoutMs)) {
        const bool timedOut = socket->error() == QAbstractSocket::SocketTimeoutError;
        socket.reset();
        return timedOut ? StatusCode::BadTimeout : StatusCode::BadConnectionRejected;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return StatusCode::Good;
}

quint32 Client::Private::write(const QByteArray &bytes)
{
    if (broken != StatusCode::Good)
        return broken;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return fail(StatusCode::BadConnectionClosed);
    if (socket->write(bytes) != bytes.size())
        return fail(StatusCode::BadConnectionClosed);
    const Deadline deadline(config.timeoutMs);
    while (socket->bytesToWrite() > 0) {
        if (!socket->waitForBytesWritten(qMax(1, deadline.remaining()))) {
            if (socket->state() != QAbstractSocket::ConnectedState)
                return fail(StatusCode::BadConnectionClosed);
            if (deadline.expired())
                return fail(StatusCode::BadTimeout);
        }
    }
    return StatusCode::Good;
}

quint32 Client::Private::waitMessage(const Deadline &deadline, SecureMessage *msg)
{
    for (;;) {
        if (broken != StatusCode::Good)
            return broken;
        if (decoder.next(msg)) {
            if (msg->kind == SecureMessage::Error)
                return fail(msg->error.error);
            const quint32 tokenStatus = checkToken(*msg);
            if (tokenStatus != StatusCode::Good)
                return fail(tokenStatus);
            return StatusCode::Good;
        }
        if (decoder.status() != StatusCode::Good)
            return fail(decoder.status());
        if (!socket)
            return fail(StatusCode::BadConnectionClosed);
        if (socket->bytesAvailable() > 0) {
            decoder.append(socket->readAll());
            continue;
        }
        if (socket->state() != QAbstractSocket::ConnectedState)
            return fail(StatusCode::BadConnectionClosed);
        if (deadline.expired())
            return StatusCode::BadTimeout;
        if (!socket->waitForReadyRead(qMax(1, deadline.remaining()))) {
            // A closed peer ends the wait at once; only a real time-out loops.
            if (socket->state() != QAbstractSocket::ConnectedState
                || socket->error() != QAbstractSocket::SocketTimeoutError) {
                if (socket->bytesAvailable() > 0)
                    continue;
                return fail(StatusCode::BadConnectionClosed);
            }
        }
    }
}

quint32 Client::Private::hello(const QString &url)
{
    HelloMessage hel;
    hel.receiveBufferSize = config.receiveBufferSize;
    hel.sendBufferSize = config.receiveBufferSize;
    hel.maxMessageSize = config.maxMessageSize;
    hel.maxChunkCount = config.maxChunkCount;
    hel.endpointUrl = url;
    quint32 st = write(hel.encode());
    if (st != StatusCode::Good)
        return st;
    SecureMessage msg;
    st = waitMessage(Deadline(config.timeoutMs), &msg);
    if (st != StatusCode::Good)
        return fail(st);
    if (msg.kind != SecureMessage::Acknowledge)
        return fail(StatusCode::BadTcpMessageTypeInvalid);
    const AcknowledgeMessage &ack = msg.ack;
    if (ack.receiveBufferSize < 8192 || ack.sendBufferSize < 8192
        || ack.sendBufferSize > config.receiveBufferSize)
        return fail(StatusCode::BadTcpInternalError);
    encoder.setLimits(ack.receiveBufferSize, ack.maxMessageSize, ack.maxChunkCount);
    return StatusCode::Good;
}

RequestHeader Client::Private::header(quint32 timeoutHint)
{
    RequestHeader h;
    h.authenticationToken = authenticationToken;
    h.timestamp = DateTime::now();
    h.requestHandle = ++requestHandle;
    h.timeoutHint = timeoutHint;
    return h;
}

void Client::Private::applyToken(const OpenSecureChannelResponse &r)
{
    channelId = r.securityToken.channelId;
    if (r.securityToken.tokenId != tokenId) {
        previousTokenId = tokenId;
        tokenId = r.securityToken.tokenId;
    }
    lifetimeMs = r.securityToken.revisedLifetime;
    tokenAge.start();
    encoder.setChannel(channelId, tokenId);
}

quint32 Client::Private::checkToken(const SecureMessage &msg) const
{
    if (msg.kind != SecureMessage::Message && msg.kind != SecureMessage::Abort
        && msg.kind != SecureMessage::Close)
        return StatusCode::Good;
    if (msg.channelId != channelId)
        return StatusCode::BadSecureChannelIdInvalid;
    // Until the server uses the renewed token, the old one stays valid.
    if (msg.tokenId != tokenId && msg.tokenId != previousTokenId)
        return StatusCode::BadSecureChannelTokenUnknown;
    return StatusCode::Good;
}

quint32 Client::Private::sendOpen(OpenSecureChannelRequest::RequestType type, quint32 *id)
{
    OpenSecureChannelRequest req;
    req.header = header(quint32(config.timeoutMs));
    req.header.authenticationToken = NodeId();
    req.requestType = type;
    req.requestedLifetime = config.secureChannelLifetimeMs;
    QByteArray body;
    BinaryWriter w(&body);
    req.encode(w);
    *id = ++requestId;
    return write(encoder.encodeOpen(*id, body));
}

quint32 Client::Private::openChannel()
{
    quint32 id = 0;
    quint32 st = sendOpen(OpenSecureChannelRequest::Issue, &id);
    if (st != StatusCode::Good)
        return st;
    const Deadline deadline(config.timeoutMs);
    for (;;) {
        SecureMessage msg;
        st = waitMessage(deadline, &msg);
        if (st != StatusCode::Good)
            return fail(st);
        if (msg.kind != SecureMessage::Open || msg.requestId != id) {
            st = dispatch(msg);
            if (st != StatusCode::Good)
                return st;
            continue;
        }
        BinaryReader r(msg.body);
        const quint32 typeId = decodeTypeId(r);
        if (typeId == TypeId::ServiceFault)
            return fail(ServiceFault::decode(r).header.serviceResult);
        if (typeId != TypeId::OpenSecureChannelResponse)
            return fail(StatusCode::BadUnknownResponse);
        const OpenSecureChannelResponse resp = OpenSecureChannelResponse::decode(r);
        if (!r.ok())
            return fail(r.status());
        if (StatusCode::isBad(resp.header.serviceResult))
            return fail(resp.header.serviceResult);
        if (msg.securityPolicyUri != QLatin1String(Uri::securityPolicyNone))
            return fail(StatusCode::BadSecurityPolicyRejected);
        applyToken(resp);
        return StatusCode::Good;
    }
}

quint32 Client::Private::sendMessage(const QByteArray &body, quint32 *id)
{
    if (broken != StatusCode::Good)
        return broken;
    if (!socket)
        return StatusCode::BadServerNotConnected;
    *id = ++requestId;
    quint32 st = StatusCode::Good;
    const QByteArray wire = encoder.encodeMessage(*id, body, &st);
    if (st != StatusCode::Good)
        return st;
    return write(wire);
}

quint32 Client::Private::call(const QByteArray &request, quint32 responseType, QByteArray *response,
                              int timeoutMs)
{
    quint32 id = 0;
    quint32 st = sendMessage(request, &id);
    if (st != StatusCode::Good)
        return st;
    const Deadline deadline(timeoutMs);
    for (;;) {
        SecureMessage msg;
        st = waitMessage(deadline, &msg);
        if (st != StatusCode::Good)
            return st; // after a time-out the channel stays; a late answer is dropped
        if (msg.requestId != id || msg.kind == SecureMessage::Open) {
            st = dispatch(msg);
            if (st != StatusCode::Good)
                return st;
            continue;
        }
        if (msg.kind == SecureMessage::Abort)
            return StatusCode::isBad(msg.error.error) ? msg.error.error : StatusCode::Bad;
        if (msg.kind != SecureMessage::Message)
            return fail(StatusCode::BadUnknownResponse);
        BinaryReader r(msg.body);
        const quint32 typeId = decodeTypeId(r);
        if (typeId == TypeId::ServiceFault) {
            const quint32 result = ServiceFault::decode(r).header.serviceResult;
            return StatusCode::isBad(result) ? result : StatusCode::Bad;
        }
        if (typeId != responseType)
            return StatusCode::BadUnknownResponse;
        *response = msg.body.mid(r.position());
        return StatusCode::Good;
    }
}

quint32 Client::Private::dispatch(const SecureMessage &msg)
{
    if (msg.kind == SecureMessage::Open && msg.requestId == renewalRequestId
        && renewalRequestId != 0) {
        renewalRequestId = 0;
        BinaryReader r(msg.body);
        if (decodeTypeId(r) != TypeId::OpenSecureChannelResponse)
            return fail(StatusCode::BadSecureChannelClosed);
        const OpenSecureChannelResponse resp = OpenSecureChannelResponse::decode(r);
        if (!r.ok() || StatusCode::isBad(resp.header.serviceResult)
            || resp.securityToken.channelId != channelId)
            return fail(StatusCode::BadSecureChannelClosed);
        applyToken(resp);
        ++renewals;
        return StatusCode::Good;
    }
    if (msg.kind == SecureMessage::Close)
        return fail(StatusCode::BadSecureChannelClosed);
    if (pendingPublishes.contains(msg.requestId))
        return handlePublish(msg);
    // A late answer to a request that timed out: nothing waits for it.
    return StatusCode::Good;
}

quint32 Client::Private::handlePublish(const SecureMessage &msg)
{
    pendingPublishes.remove(msg.requestId);
    lastPublishResponse.start();
    if (msg.kind == SecureMessage::Abort)
        return StatusCode::Good;
    BinaryReader r(msg.body);
    const quint32 typeId = decodeTypeId(r);
    if (typeId == TypeId::ServiceFault) {
        const quint32 result = ServiceFault::decode(r).header.serviceResult & 0xFFFF0000u;
        if (result == StatusCode::BadTooManyPublishRequests) {
            publishLimit = qMax(1, pendingPublishes.size());
            return StatusCode::Good;
        }
        if (result == StatusCode::BadTimeout || result == StatusCode::BadNoSubscription
            || result == StatusCode::BadRequestTimeout)
            return StatusCode::Good;
        return fail(result);
    }
    if (typeId != TypeId::PublishResponse)
        return fail(StatusCode::BadUnknownResponse);
    const PublishResponse p = PublishResponse::decode(r);
    if (!r.ok())
        return fail(r.status());
    if (StatusCode::isBad(p.header.serviceResult))
        return fail(p.header.serviceResult);
    const NotificationMessage &m = p.notificationMessage;
    if (m.hasData && subscriptions.contains(p.subscriptionId))
        acks.append({p.subscriptionId, m.sequenceNumber});
    for (const MonitoredItemNotification &n : m.dataChanges) {
        const auto it = items.constFind(n.clientHandle);
        if (it == items.constEnd() || it->subscriptionId != p.subscriptionId || !it->callback)
            continue;
        // Copy: the callback may delete the item.
        const DataChangeCallback cb = it->callback;
        const quint32 itemId = it->monitoredItemId;
        cb(p.subscriptionId, itemId, n.value);
        dispatchedData = true;
    }
    if (m.hasStatusChange && StatusCode::isBad(m.statusChange)
        && subscriptions.contains(p.subscriptionId))
        return fail(m.statusChange);
    return StatusCode::Good;
}

quint32 Client::Private::maintain()
{
    if (broken != StatusCode::Good)
        return broken;
    if (!socket)
        return StatusCode::BadServerNotConnected;
    if (renewalRequestId == 0 && lifetimeMs > 0 && tokenAge.elapsed() >= qint64(lifetimeMs) * 3 / 4)
        sendOpen(OpenSecureChannelRequest::Renew, &renewalRequestId);
    if (subscriptions.isEmpty() || !sessionActive)
        return broken;
    // A link that gives no Publish answer, not even a keep-alive, is dead.
    double silenceMs = 0;
    for (const SubscriptionInfo &s : qAsConst(subscriptions))
        silenceMs = qMax(silenceMs, s.revisedPublishingInterval * s.revisedMaxKeepAliveCount);
    if (!pendingPublishes.isEmpty() && lastPublishResponse.isValid()
        && lastPublishResponse.elapsed() > qint64(silenceMs) + config.timeoutMs)
        return fail(StatusCode::BadNoCommunication);
    while (pendingPublishes.size() < publishLimit && broken == StatusCode::Good) {
        PublishRequest req;
        req.header = header(publishTimeoutHintMs);
        req.acknowledgements = acks;
        acks.clear();
        QByteArray body;
        BinaryWriter w(&body);
        req.encode(w);
        quint32 id = 0;
        const quint32 st = sendMessage(body, &id);
        if (st != StatusCode::Good)
            return st;
        if (pendingPublishes.isEmpty() && !lastPublishResponse.isValid())
            lastPublishResponse.start();
        pendingPublishes.insert(id);
    }
    return broken;
}

Client::Client(const ClientConfig &config)
    : d(std::make_unique<Private>(config))
{
    d->publishLimit = qMax(1, config.publishRequests);
}

Client::~Client()
{
    disconnect();
}

quint32 Client::connect(const QString &endpointUrl)
{
    disconnect();
    d->broken = StatusCode::Good;
    const QUrl url(endpointUrl);
    if (!url.isValid() || url.scheme() != QLatin1String("opc.tcp") || url.host().isEmpty()
        || endpointUrl.toUtf8().size() >= 4096)
        return StatusCode::BadTcpEndpointUrlInvalid;
    d->endpointUrl = endpointUrl;
    d->decoder.reset();
    MessageDecoder::Limits limits;
    limits.receiveBufferSize = d->config.receiveBufferSize;
    limits.maxMessageSize = d->config.maxMessageSize;
    limits.maxChunkCount = d->config.maxChunkCount;
    d->decoder.setLimits(limits);
    d->encoder = MessageEncoder();
    d->channelId = d->tokenId = d->previousTokenId = 0;
    d->authenticationToken = NodeId();
    d->publishLimit = qMax(1, d->config.publishRequests);
    d->lastPublishResponse.invalidate();

    quint32 st = d->openSocket(url.host(), quint16(url.port(4840)));
    if (st != StatusCode::Good)
        return st;
    st = d->hello(endpointUrl);
    if (st == StatusCode::Good)
        st = d->openChannel();

    QString policyId;
    if (st == StatusCode::Good) {
        GetEndpointsRequest req;
        req.endpointUrl = endpointUrl;
        GetEndpointsResponse g;
        st = d->service(req, TypeId::GetEndpointsResponse, &g);
        policyId = g.anonymousPolicyId();
        if (st == StatusCode::Good && policyId.isNull())
            st = StatusCode::BadIdentityTokenInvalid;
    }
    if (st == StatusCode::Good) {
        CreateSessionRequest req;
        req.clientDescription.applicationUri = d->config.applicationUri;
        req.clientDescription.productUri = d->config.productUri;
        req.clientDescription.applicationName.text = d->config.applicationName;
        req.endpointUrl = endpointUrl;
        req.sessionName = d->config.applicationName;
        req.clientNonce.resize(32);
        QRandomGenerator::system()->generate(
                reinterpret_cast<quint32 *>(req.clientNonce.data()),
                reinterpret_cast<quint32 *>(req.clientNonce.data() + 32));
        req.requestedSessionTimeout = d->config.sessionTimeoutMs;
        req.maxResponseMessageSize = d->config.maxMessageSize;
        CreateSessionResponse c;
        st = d->service(req, TypeId::CreateSessionResponse, &c);
        d->authenticationToken = c.authenticationToken;
    }
    if (st == StatusCode::Good) {
        ActivateSessionRequest req;
        req.anonymousPolicyId = policyId;
        ActivateSessionResponse a;
        st = d->service(req, TypeId::ActivateSessionResponse, &a);
    }
    if (st != StatusCode::Good) {
        disconnect();
        return StatusCode::isBad(st) ? st : StatusCode::Bad;
    }
    d->sessionActive = true;
    return StatusCode::Good;
}

void Client::disconnect()
{
    if (d->socket && d->broken == StatusCode::Good) {
        if (d->sessionActive) {
            CloseSessionRequest req;
            req.deleteSubscriptions = true;
            CloseSessionResponse resp;
            d->service(req, TypeId::CloseSessionResponse, &resp, closeTimeoutMs);
        }
        if (d->socket && d->broken == StatusCode::Good && d->channelId != 0) {
            CloseSecureChannelRequest req;
            req.header = d->header(closeTimeoutMs);
            req.header.authenticationToken = NodeId();
            QByteArray body;
            BinaryWriter w(&body);
            req.encode(w);
            d->write(d->encoder.encodeClose(++d->requestId, body));
            if (d->socket)
                d->socket->disconnectFromHost();
        }
    }
    d->closeSocket();
    d->subscriptions.clear();
    d->items.clear();
    d->acks.clear();
    d->authenticationToken = NodeId();
    d->channelId = 0;
    d->broken = StatusCode::Good;
}

bool Client::isConnected() const
{
    return d->sessionStatus() == StatusCode::Good;
}

quint32 Client::connectionStatus() const
{
    return d->broken;
}

quint32 Client::read(const QVector<ReadValueId> &nodes, QVector<DataValue> *results,
                     TimestampsToReturn timestamps)
{
    if (d->sessionStatus() != StatusCode::Good)
        return d->sessionStatus();
    ReadRequest req;
    req.timestampsToReturn = timestamps;
    req.nodesToRead = nodes;
    ReadResponse rr;
    const quint32 st = d->service(req, TypeId::ReadResponse, &rr);
    if (st != StatusCode::Good)
        return st;
    if (rr.results.size() != nodes.size())
        return StatusCode::BadUnknownResponse;
    *results = std::move(rr.results);
    return StatusCode::Good;
}

quint32 Client::createSubscription(const SubscriptionParameters &params, SubscriptionInfo *info)
{
    if (d->sessionStatus() != StatusCode::Good)
        return d->sessionStatus();
    CreateSubscriptionRequest req;
    req.requestedPublishingInterval = params.publishingInterval;
    req.requestedLifetimeCount = params.lifetimeCount;
    req.requestedMaxKeepAliveCount = params.maxKeepAliveCount;
    req.maxNotificationsPerPublish = params.maxNotificationsPerPublish;
    req.publishingEnabled = params.publishingEnabled;
    req.priority = params.priority;
    CreateSubscriptionResponse c;
    const quint32 st = d->service(req, TypeId::CreateSubscriptionResponse, &c);
    if (st != StatusCode::Good)
        return st;
    SubscriptionInfo s;
    s.subscriptionId = c.subscriptionId;
    s.revisedPublishingInterval = c.revisedPublishingInterval;
    s.revisedLifetimeCount = c.revisedLifetimeCount;
    s.revisedMaxKeepAliveCount = c.revisedMaxKeepAliveCount;
    d->subscriptions.insert(c.subscriptionId, s);
    d->lastPublishResponse.invalidate();
    if (info)
        *info = s;
    return d->maintain();
}

quint32 Client::createDataChanges(quint32 subscriptionId, TimestampsToReturn timestamps,
                                  const QVector<DataChangeItem> &items,
                                  QVector<MonitoredItemCreateResult> *results)
{
    if (d->sessionStatus() != StatusCode::Good)
        return d->sessionStatus();
    if (!d->subscriptions.contains(subscriptionId))
        return StatusCode::BadSubscriptionIdInvalid;
    CreateMonitoredItemsRequest req;
    req.subscriptionId = subscriptionId;
    req.timestampsToReturn = timestamps;
    QVector<quint32> handles;
    for (const DataChangeItem &item : items) {
        MonitoredItemCreateRequest m;
        m.itemToMonitor = item.item;
        m.monitoringMode = item.mode;
        m.requestedParameters.clientHandle = d->nextClientHandle++;
        m.requestedParameters.samplingInterval = item.samplingInterval;
        m.requestedParameters.queueSize = item.queueSize;
        m.requestedParameters.discardOldest = item.discardOldest;
        handles.append(m.requestedParameters.clientHandle);
        req.itemsToCreate.append(m);
        // Known before the answer: a notification may overtake it.
        d->items.insert(m.requestedParameters.clientHandle,
                        MonitoredItem{subscriptionId, 0, item.callback});
    }
    CreateMonitoredItemsResponse c;
    quint32 st = d->service(req, TypeId::CreateMonitoredItemsResponse, &c);
    if (st == StatusCode::Good && c.results.size() != items.size())
        st = StatusCode::BadUnknownResponse;
    for (int i = 0; i < handles.size(); ++i) {
        const bool created = st == StatusCode::Good && !StatusCode::isBad(c.results[i].statusCode);
        if (created)
            d->items[handles[i]].monitoredItemId = c.results[i].monitoredItemId;
        else
            d->items.remove(handles[i]);
    }
    if (st != StatusCode::Good)
        return st;
    if (results)
        *results = c.results;
    return d->maintain();
}

quint32 Client::deleteMonitoredItems(quint32 subscriptionId, const QVector<quint32> &ids,
                                     QVector<quint32> *results)
{
    for (auto it = d->items.begin(); it != d->items.end();) {
        if (it->subscriptionId == subscriptionId && ids.contains(it->monitoredItemId))
            it = d->items.erase(it);
        else
            ++it;
    }
    if (d->sessionStatus() != StatusCode::Good)
        return d->sessionStatus();
    DeleteMonitoredItemsRequest req;
    req.subscriptionId = subscriptionId;
    req.monitoredItemIds = ids;
    DeleteResponse dr;
    const quint32 st = d->service(req, TypeId::DeleteMonitoredItemsResponse, &dr);
    if (st == StatusCode::Good && results)
        *results = dr.results;
    return st;
}

quint32 Client::deleteSubscription(quint32 subscriptionId)
{
    d->subscriptions.remove(subscriptionId);
    for (auto it = d->items.begin(); it != d->items.end();) {
        if (it->subscriptionId == subscriptionId)
            it = d->items.erase(it);
        else
            ++it;
    }
    if (d->sessionStatus() != StatusCode::Good)
        return d->sessionStatus();
    DeleteSubscriptionsRequest req;
    req.subscriptionIds = {subscriptionId};
    DeleteResponse dr;
    const quint32 st = d->service(req, TypeId::DeleteSubscriptionsResponse, &dr);
    if (st != StatusCode::Good)
        return st;
    return dr.results.size() == 1 ? dr.results.first() : StatusCode::BadUnknownResponse;
}

quint32 Client::runIterate(int timeoutMs)
{
    if (d->broken != StatusCode::Good)
        return d->broken;
    if (!d->socket)
        return StatusCode::BadServerNotConnected;
    quint32 st = d->maintain();
    if (st != StatusCode::Good)
        return st;
    const Deadline deadline(qMax(0, timeoutMs));
    d->dispatchedData = false;
    bool handled = false;
    // Wait for the first message, then take only what has arrived already.
    const Deadline now(0);
    for (;;) {
        SecureMessage msg;
        st = d->waitMessage(handled ? now : deadline, &msg);
        if (st == StatusCode::BadTimeout)
            break;
        if (st != StatusCode::Good)
            return st;
        st = d->dispatch(msg);
        if (st != StatusCode::Good)
            return st;
        handled = true;
        st = d->maintain();
        if (st != StatusCode::Good)
            return st;
    }
    return d->maintain();
}

int Client::secureChannelRenewals() const
{
    return d->renewals;
}

quint32 Client::secureChannelTokenId() const
{
    return d->tokenId;
}

} // namespace OpcUa
