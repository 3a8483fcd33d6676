/*
 * Synchronous OPC UA TCP client with no message security. connect() runs Hello/Acknowledge,
 * OpenSecureChannel, GetEndpoints, CreateSession and ActivateSession in that order. Each service
 * call writes one request and then reads messages until the answer with its request id comes;
 * every other message goes to dispatch(), which handles channel renewals and the answers to
 * Publish and Republish requests recorded in `pending`. Notification messages pass through each
 * subscription's NotificationOrder and reach the item callbacks in sequence order. runIterate()
 * and maintain() keep the link alive between calls, and fail() sets the sticky `broken` status and
 * closes the socket.
 */
#include "opcua/client.h"

#include "opcua/binaryreader.h"
#include "opcua/binarywriter.h"
#include "opcua/logging.h"
#include "opcua/messagedecoder.h"
#include "opcua/messageencoder.h"
#include "opcua/notificationorder.h"
#include "opcua/securechannelmessages.h"
#include "opcua/securemessage.h"
#include "opcua/sessionservices.h"
#include "opcua/tcptransport.h"
#include "opcua/transportmessages.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QUrl>

#include <limits>

namespace OpcUa {

namespace {

// How long a Publish may wait at the server: keep-alives come much sooner.
constexpr quint32 publishTimeoutHintMs = 600000;
// Timeout hint and wait for the CloseSession call in disconnect(), and the timeout hint of its
// CloseSecureChannel request.
constexpr int closeTimeoutMs = 1000;
// Smallest buffer size a peer may acknowledge.
constexpr quint32 minBufferSize = 8192;
// Republish requests outstanding at once; beyond, missing messages count as lost.
constexpr int maxRepublishRequests = 16;
// MSG chunk header, token and sequence header before the body.
constexpr int symmetricHeaderSize = 24;

// One monitored item, kept in `items` under the client handle it was created with; monitoredItemId
// stays 0 until the CreateMonitoredItems answer gives it.
struct MonitoredItem
{
    quint32 subscriptionId = 0;
    quint32 monitoredItemId = 0;
    DataChangeCallback callback;
    NotificationLossCallback lossCallback;
};

// An answer the client waits for without blocking: a Publish or a Republish.
struct PendingRequest
{
    enum Kind { Publish, Republish };
    Kind kind = Publish;
    // Matched by pendingByHandle() when an answer names the request by its handle but comes under
    // another request id.
    quint32 requestHandle = 0;
    quint32 subscriptionId = 0; // Republish
    quint32 sequenceNumber = 0; // Republish
    QElapsedTimer sent;
};

// A subscription's server-revised settings and the NotificationOrder that puts its notification
// messages back in sequence.
struct Subscription
{
    SubscriptionInfo info;
    NotificationOrder order;
};

// A time limit measured from construction.
class Deadline
{
public:
    // Deadline(0) has already expired on construction; runIterate() uses one as "now" for waits
    // that only take what is already there.
    explicit Deadline(int ms)
        : m_ms(ms)
    {
        m_timer.start();
    }
    // Clamped at 0 once the time is up, and cut to int for the socket wait.
    int remaining() const { return int(qMax<qint64>(0, m_ms - m_timer.elapsed())); }
    bool expired() const { return m_timer.elapsed() >= m_ms; }

private:
    QElapsedTimer m_timer;
    qint64 m_ms;
};

// The session's authentication token, a secret kept out of the wire dumps:
// in a request right after the type id, in a CreateSession response after
// the session id. {0, 0} when there is none.
std::pair<int, int> tokenSpan(const QByteArray &body, bool request)
{
    // Returns the [from, to) byte range of the token within body. A request's RequestHeader starts
    // with the token; a CreateSession response must first skip its ResponseHeader and session id.
    // Any other response type, or a body too short to decode, gives {0, 0}, so nothing is masked.
    BinaryReader r(body);
    const quint32 typeId = decodeTypeId(r);
    if (!request) {
        if (typeId != TypeId::CreateSessionResponse)
            return {0, 0};
        ResponseHeader::decode(r);
        NodeId::decode(r); // the session id
    }
    const int from = r.position();
    NodeId::decode(r);
    if (!r.ok())
        return {0, 0};
    return {from, r.position()};
}

// Short names for the wire log; an Abort is shown as "MSG abort" since it comes as a MSG chunk.
const char *kindName(SecureMessage::Kind kind)
{
    switch (kind) {
    case SecureMessage::Acknowledge:
        return "ACK";
    case SecureMessage::Error:
        return "ERR";
    case SecureMessage::Open:
        return "OPN";
    case SecureMessage::Message:
        return "MSG";
    case SecureMessage::Close:
        return "CLO";
    case SecureMessage::Abort:
        return "MSG abort";
    }
    return "?";
}

} // namespace

class Client::Private
{
public:
    explicit Private(const ClientConfig &c)
        : config(c)
    { }

    // Transport. The mask range keeps a secret out of the wire dump.
    StatusCode openSocket(const QString &host, quint16 port);
    StatusCode write(const QByteArray &bytes, std::pair<int, int> mask = {0, 0});
    // What a cancel does to a wait: ends it at once, or leaves it the
    // cancel's grace (an answer owed to a call that may still close politely).
    enum class OnCancel { End, Grace };
    // With pollWhenDue, a deadline that has passed still takes in what the
    // kernel holds for the socket; else only what was read already.
    StatusCode waitMessage(const Deadline &deadline, SecureMessage *msg, bool pollWhenDue = false,
                           OnCancel onCancel = OnCancel::Grace);
    // Records the first failure, closes the socket and returns the recorded status, which may be
    // an earlier one than the argument.
    StatusCode fail(StatusCode status);
    void closeSocket();

    // Secure channel.
    StatusCode hello(const QString &url);
    // Writes an OpenSecureChannel request (issue or renewal) under a fresh id.
    StatusCode sendOpen(OpenSecureChannelRequest::RequestType type, quint32 *id);
    StatusCode openChannel();
    void applyToken(const OpenSecureChannelResponse &r);
    StatusCode checkToken(const SecureMessage &msg) const;

    // Services.
    RequestHeader header(quint32 timeoutHint);
    // With a batch the message joins it, for one write of all; a logged
    // wire gets each alone, with its own mask.
    StatusCode sendMessage(const QByteArray &body, quint32 *requestId, QByteArray *batch = nullptr);
    StatusCode call(const QByteArray &request, quint32 responseType, QByteArray *response,
                    int timeoutMs);
    // One request and its decoded response: Good, or the transport, decoding
    // or Bad service status.
    template<typename Request, typename Response>
    StatusCode service(Request &req, quint32 responseType, Response *resp, int timeoutMs = -1)
    {
        const int limit = timeoutMs < 0 ? config.timeoutMs : timeoutMs;
        req.header = header(quint32(limit));
        QByteArray body, bytes;
        BinaryWriter w(&body);
        req.encode(w);
        const StatusCode st = call(body, responseType, &bytes, limit);
        if (st != StatusCode::Good)
            return st;
        BinaryReader r(bytes);
        *resp = Response::decode(r);
        if (!r.ok())
            return r.status();
        return resp->header.serviceResult.isBad() ? resp->header.serviceResult : StatusCode::Good;
    }
    // Good when service calls can go out.
    StatusCode sessionStatus() const
    {
        if (broken != StatusCode::Good)
            return broken;
        return socket.isOpen() && sessionActive ? StatusCode::Good
                                                : StatusCode::BadServerNotConnected;
    }

    // Answers that nobody blocks for.
    StatusCode dispatch(const SecureMessage &msg);
    quint32 pendingByHandle(const SecureMessage &msg) const;
    StatusCode handlePublish(const SecureMessage &msg);
    void handleRepublish(const SecureMessage &msg, const PendingRequest &request);
    void addPending(quint32 requestId, const PendingRequest &request);
    PendingRequest takePending(quint32 requestId);

    // Notification messages in order.
    void receiveNotification(quint32 subscriptionId, const NotificationMessage &m);
    void askAgain(quint32 subscriptionId, quint32 sequenceNumber);
    void giveUp(quint32 subscriptionId, quint32 sequenceNumber);
    void release(quint32 subscriptionId);
    void deliver(quint32 subscriptionId, const NotificationMessage &m);
    void reportLoss(quint32 subscriptionId, quint32 sequenceNumber);

    // The longest silence a live link with subscriptions may keep, in ms;
    // 0 when no answer is expected.
    qint64 silenceLimitMs() const;
    qint64 silenceLeftMs() const;
    StatusCode maintain();
    StatusCode sendPublish(QByteArray *batch);

    // `broken` is Good while the connection is usable; once set, it makes writes, waits and
    // service calls return it until connect() or disconnect() resets it.
    ClientConfig config;
    QString endpointUrl;
    TcpTransport socket;
    MessageDecoder decoder;
    MessageEncoder encoder;
    StatusCode broken;
    bool sessionActive = false;
    bool closing = false; // CloseSession under way
    bool connecting = false; // connect() under way: a cancel ends its waits

    // Channel id and token ids as the last OpenSecureChannel answer set them; checkToken() accepts
    // both the current and the previous token.
    quint32 channelId = 0;
    quint32 tokenId = 0;
    quint32 previousTokenId = 0;
    quint32 lifetimeMs = 0;
    QElapsedTimer tokenAge;
    // Request id of an outstanding renewal, 0 when none is under way.
    quint32 renewalRequestId = 0;
    int renewals = 0;

    NodeId authenticationToken;
    // Counters behind each request id and request handle; both are pre-incremented, so the first
    // value is 1 and 0 is free to mean "none".
    quint32 requestId = 0;
    quint32 requestHandle = 0;

    QHash<quint32, Subscription> subscriptions;
    QHash<quint32, MonitoredItem> items; // by client handle
    quint32 nextClientHandle = 1;
    // Outstanding Publish and Republish requests by request id; the two counts below are kept in
    // step by addPending() and takePending() only.
    QHash<quint32, PendingRequest> pending; // by request id
    int pendingPublishes = 0;
    int pendingRepublishes = 0;
    int publishLimit = 3;
    // Sequence numbers received with data, sent with the next Publish request and then cleared.
    QVector<SubscriptionAcknowledgement> acks;
    // Time since the last Publish answer, or since the first Publish went out; invalid until then,
    // which switches the silence check off.
    QElapsedTimer lastPublishResponse;
    int republished = 0;
    int lost = 0;
};

StatusCode Client::Private::fail(StatusCode status)
{
    if (broken == StatusCode::Good) {
        // A status that is not Bad (Good or uncertain) becomes BadCommunicationError, so `broken`
        // is never Good after a failure.
        broken = status.isBad() ? status : StatusCode(StatusCode::BadCommunicationError);
        // Given up on this side is no fault of the server's.
        if (broken == StatusCode::BadRequestCancelledByClient)
            qCDebug(lcOpcUa) << "connection to" << endpointUrl << "given up:" << broken;
        else
            qCWarning(lcOpcUa) << "connection to" << endpointUrl << "broken:" << broken;
    }
    closeSocket();
    return broken;
}

void Client::Private::closeSocket()
{
    // Drops every outstanding request and resets the counters. Subscriptions and items stay; only
    // disconnect() and the delete calls remove them. renewalRequestId goes back to 0 so that an
    // Open answer on a later channel cannot pass for a renewal.
    socket.close();
    sessionActive = false;
    pending.clear();
    pendingPublishes = pendingRepublishes = 0;
    renewalRequestId = 0;
}

StatusCode Client::Private::openSocket(const QString &host, quint16 port)
{
    return socket.open(host, port, config.timeoutMs);
}

StatusCode Client::Private::write(const QByteArray &bytes, std::pair<int, int> mask)
{
    if (broken != StatusCode::Good)
        return broken;
    // No socket is itself a failure, which sets `broken`, unlike sendMessage(), which reports
    // BadServerNotConnected and leaves the state alone.
    if (!socket.isOpen())
        return fail(StatusCode::BadConnectionClosed);
    // The masked range is left out of the hex dump; with the wire category off the stream is not
    // evaluated.
    qCDebug(lcOpcUaWire).noquote() << "->" << bytes.size() << "bytes\n"
                                   << hexDump(bytes, mask.first, mask.second);
    const StatusCode st = socket.send(bytes.constData(), bytes.size(), config.timeoutMs);
    return st == StatusCode::Good ? st : fail(st);
}

StatusCode Client::Private::waitMessage(const Deadline &deadline, SecureMessage *msg,
                                        bool pollWhenDue, OnCancel onCancel)
{
    // Each pass first takes a message the decoder already holds, then checks the decoder, the
    // socket, a cancel and the deadline, and only then waits for and reads more bytes.
    for (;;) {
        if (broken != StatusCode::Good)
            return broken;
        if (decoder.next(msg)) {
            if (lcOpcUaWire().isDebugEnabled()) {
                const std::pair<int, int> mask = tokenSpan(msg->body, false);
                qCDebug(lcOpcUaWire).noquote()
                        << "<-" << kindName(msg->kind) << "request" << msg->requestId << "sequence"
                        << msg->sequenceNumber << msg->body.size() << "bytes\n"
                        << hexDump(msg->body, mask.first, mask.second);
            }
            // An ERR message ends the connection with the status the server sends.
            if (msg->kind == SecureMessage::Error) {
                qCWarning(lcOpcUa).noquote()
                        << "the server at" << endpointUrl
                        << "ends the connection:" << msg->error.error.toString()
                        << msg->error.reason;
                return fail(msg->error.error);
            }
            // Symmetric messages under another channel or an unknown token break the connection.
            const StatusCode tokenStatus = checkToken(*msg);
            if (tokenStatus != StatusCode::Good)
                return fail(tokenStatus);
            return StatusCode::Good;
        }
        if (decoder.status() != StatusCode::Good)
            return fail(decoder.status());
        if (!socket.isOpen())
            return fail(StatusCode::BadConnectionClosed);
        // A cancel during connect() or with OnCancel::End returns at once and leaves the
        // connection intact. With Grace the wait goes on until the socket says the grace has run
        // out, and then the connection is failed.
        if (socket.isCancelled()) {
            if (onCancel == OnCancel::End || connecting)
                return StatusCode::BadRequestCancelledByClient;
            if (socket.isCancelDue())
                return fail(StatusCode::BadRequestCancelledByClient);
        }
        const bool due = deadline.expired();
        // A timeout is returned without failing the connection; call() and runIterate() decide
        // what it means.
        if (due && !pollWhenDue)
            return StatusCode::BadTimeout;
        // Before a wait the kernel is asked by the wait itself: one call
        // less for every message that is waited for.
        if (!due && !socket.waitReadable(deadline.remaining()))
            continue;
        // With a deadline that is due and pollWhenDue set, this reads once without waiting. For
        // example, Deadline(0) with polling takes what the kernel holds: bytes go round the loop
        // again to be decoded, and no bytes give BadTimeout.
        const int got = socket.receive(&decoder);
        // A closed peer ends the wait at once.
        if (got < 0)
            return fail(StatusCode::BadConnectionClosed);
        if (got == 0 && due)
            return StatusCode::BadTimeout;
    }
}

StatusCode Client::Private::hello(const QString &url)
{
    HelloMessage hel;
    hel.receiveBufferSize = config.receiveBufferSize;
    hel.sendBufferSize = config.sendBufferSize;
    hel.maxMessageSize = config.maxMessageSize;
    hel.maxChunkCount = config.maxChunkCount;
    hel.endpointUrl = url;
    // The Hello carries the configured buffer and message limits and the endpoint URL; its answer
    // must be an Acknowledge within timeoutMs.
    StatusCode st = write(hel.encode());
    if (st != StatusCode::Good)
        return st;
    SecureMessage msg;
    st = waitMessage(Deadline(config.timeoutMs), &msg);
    if (st != StatusCode::Good)
        return fail(st);
    if (msg.kind != SecureMessage::Acknowledge)
        return fail(StatusCode::BadTcpMessageTypeInvalid);
    const AcknowledgeMessage &ack = msg.ack;
    // Chunk sizes below 8192 bytes are refused and break the connection.
    if (ack.receiveBufferSize < minBufferSize || ack.sendBufferSize < minBufferSize) {
        qCWarning(lcOpcUa) << "server acknowledged buffer sizes" << ack.receiveBufferSize
                           << ack.sendBufferSize << "below the minimum of" << minBufferSize;
        return fail(StatusCode::BadOutOfRange);
    }
    // Each side keeps to the smaller of the two sizes, whatever the other announced.
    const quint32 sendChunk = qMin(ack.receiveBufferSize, hel.sendBufferSize);
    const quint32 receiveChunk = qMin(ack.sendBufferSize, hel.receiveBufferSize);
    encoder.setLimits(sendChunk, ack.maxMessageSize, ack.maxChunkCount);
    MessageDecoder::Limits limits = decoder.limits();
    limits.receiveBufferSize = receiveChunk;
    decoder.setLimits(limits);
    qCDebug(lcOpcUa) << "chunks sent up to" << sendChunk << "received up to" << receiveChunk
                     << "bytes; server takes messages up to" << ack.maxMessageSize << "in"
                     << ack.maxChunkCount << "chunks (0: no limit)";
    return StatusCode::Good;
}

RequestHeader Client::Private::header(quint32 timeoutHint)
{
    // Every request carries the session token (none before CreateSession answers), the current
    // time and a fresh handle.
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
    // The previous id is replaced only when the token changes, so a renewal that returns the same
    // token id keeps the older id accepted.
    if (r.securityToken.tokenId != tokenId) {
        previousTokenId = tokenId;
        tokenId = r.securityToken.tokenId;
    }
    lifetimeMs = r.securityToken.revisedLifetime;
    // Token age restarts here; maintain() renews at three quarters of the revised lifetime.
    tokenAge.start();
    encoder.setChannel(channelId, tokenId);
}

StatusCode Client::Private::checkToken(const SecureMessage &msg) const
{
    // OPN, ACK and ERR messages carry no symmetric token and always pass.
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

StatusCode Client::Private::sendOpen(OpenSecureChannelRequest::RequestType type, quint32 *id)
{
    OpenSecureChannelRequest req;
    req.header = header(quint32(config.timeoutMs));
    // An OpenSecureChannel request carries no authentication token, even during a session.
    req.header.authenticationToken = NodeId();
    req.requestType = type;
    req.requestedLifetime = config.secureChannelLifetimeMs;
    QByteArray body;
    BinaryWriter w(&body);
    req.encode(w);
    *id = ++requestId;
    return write(encoder.encodeOpen(*id, body));
}

StatusCode Client::Private::openChannel()
{
    quint32 id = 0;
    StatusCode st = sendOpen(OpenSecureChannelRequest::Issue, &id);
    if (st != StatusCode::Good)
        return st;
    // One deadline covers every message read while waiting, so answers dispatched meanwhile do not
    // extend the wait.
    const Deadline deadline(config.timeoutMs);
    for (;;) {
        SecureMessage msg;
        st = waitMessage(deadline, &msg);
        if (st != StatusCode::Good)
            return fail(st);
        // Messages other than the answer to this Open request are handled as in any other wait.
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
        if (resp.header.serviceResult.isBad())
            return fail(resp.header.serviceResult);
        // Only the None security policy is accepted.
        if (msg.securityPolicyUri != QLatin1String(Uri::securityPolicyNone))
            return fail(StatusCode::BadSecurityPolicyRejected);
        applyToken(resp);
        return StatusCode::Good;
    }
}

StatusCode Client::Private::sendMessage(const QByteArray &body, quint32 *id, QByteArray *batch)
{
    if (broken != StatusCode::Good)
        return broken;
    // Returns without failing the connection when there is no socket.
    if (!socket.isOpen())
        return StatusCode::BadServerNotConnected;
    *id = ++requestId;
    StatusCode st = StatusCode::Good;
    // The request id is taken before encoding; when encoding fails that id is never sent.
    const QByteArray wire = encoder.encodeMessage(*id, body, &st);
    if (st != StatusCode::Good)
        return st;
    // With the wire log on, every message is written alone, so its dump can mask its own token.
    if (batch && !lcOpcUaWire().isDebugEnabled()) {
        batch->append(wire);
        return StatusCode::Good;
    }
    std::pair<int, int> mask{0, 0};
    if (lcOpcUaWire().isDebugEnabled()) {
        mask = tokenSpan(body, true);
        // The token offsets are in the body; the encoded chunk puts a 24-byte header in front, so
        // both ends shift by that much.
        mask.first += symmetricHeaderSize;
        mask.second += symmetricHeaderSize;
    }
    return write(wire, mask);
}

StatusCode Client::Private::call(const QByteArray &request, quint32 responseType,
                                 QByteArray *response, int timeoutMs)
{
    quint32 id = 0;
    StatusCode st = sendMessage(request, &id);
    if (st != StatusCode::Good)
        return st;
    const Deadline deadline(timeoutMs);
    for (;;) {
        SecureMessage msg;
        st = waitMessage(deadline, &msg);
        // A timed-out call breaks the connection: an answer coming later would otherwise be taken
        // as the answer to the next request.
        if (st == StatusCode::BadTimeout) {
            // A server that does not answer in time is not trusted with the next request.
            qCWarning(lcOpcUa) << "no answer to request" << id << "within" << timeoutMs << "ms";
            return fail(st);
        }
        if (st != StatusCode::Good)
            return st;
        // Answers to other requests go to dispatch(), and so does an Open message even under this
        // id, since call() waits only for MSG answers.
        if (msg.requestId != id || msg.kind == SecureMessage::Open) {
            st = dispatch(msg);
            if (st != StatusCode::Good)
                return st;
            continue;
        }
        // An aborted answer returns its status without breaking the connection; a status that is
        // not Bad becomes Bad.
        if (msg.kind == SecureMessage::Abort)
            return msg.error.error.isBad() ? msg.error.error : StatusCode(StatusCode::Bad);
        if (msg.kind != SecureMessage::Message)
            return fail(StatusCode::BadUnknownResponse);
        BinaryReader r(msg.body);
        const quint32 typeId = decodeTypeId(r);
        if (typeId == TypeId::ServiceFault) {
            const StatusCode result = ServiceFault::decode(r).header.serviceResult;
            return result.isBad() ? result : StatusCode(StatusCode::Bad);
        }
        // An answer of the wrong type fails only this call.
        if (typeId != responseType)
            return StatusCode::BadUnknownResponse;
        *response = msg.body.mid(r.position());
        return StatusCode::Good;
    }
}

void Client::Private::addPending(quint32 id, const PendingRequest &request)
{
    pending.insert(id, request);
    if (request.kind == PendingRequest::Publish)
        ++pendingPublishes;
    else
        ++pendingRepublishes;
}

PendingRequest Client::Private::takePending(quint32 id)
{
    // The id must be in `pending`: for an absent id QHash::take() returns a default
    // PendingRequest, a Publish, and the Publish count would drop.
    const PendingRequest request = pending.take(id);
    if (request.kind == PendingRequest::Publish)
        --pendingPublishes;
    else
        --pendingRepublishes;
    return request;
}

quint32 Client::Private::pendingByHandle(const SecureMessage &msg) const
{
    // Only MSG answers are searched: the handle in their ResponseHeader is compared with every
    // pending request, and 0 means none matches.
    if (msg.kind != SecureMessage::Message)
        return 0;
    BinaryReader r(msg.body);
    decodeTypeId(r);
    const ResponseHeader h = ResponseHeader::decode(r);
    if (!r.ok())
        return 0;
    for (auto it = pending.constBegin(); it != pending.constEnd(); ++it) {
        if (it->requestHandle == h.requestHandle)
            return it.key();
    }
    return 0;
}

StatusCode Client::Private::dispatch(const SecureMessage &msg)
{
    // The answer to an outstanding renewal. It must be a good OpenSecureChannel response for the
    // same channel, or the channel counts as closed.
    if (msg.kind == SecureMessage::Open && msg.requestId == renewalRequestId
        && renewalRequestId != 0) {
        renewalRequestId = 0;
        BinaryReader r(msg.body);
        if (decodeTypeId(r) != TypeId::OpenSecureChannelResponse)
            return fail(StatusCode::BadSecureChannelClosed);
        const OpenSecureChannelResponse resp = OpenSecureChannelResponse::decode(r);
        if (!r.ok() || resp.header.serviceResult.isBad()
            || resp.securityToken.channelId != channelId)
            return fail(StatusCode::BadSecureChannelClosed);
        applyToken(resp);
        ++renewals;
        qCDebug(lcOpcUa) << "secure channel renewed, token" << tokenId;
        return StatusCode::Good;
    }
    // A CLO from the server ends the connection.
    if (msg.kind == SecureMessage::Close)
        return fail(StatusCode::BadSecureChannelClosed);
    quint32 id = msg.requestId;
    if (!pending.contains(id)) {
        // The answer still names the request by its handle.
        id = pendingByHandle(msg);
        // An answer matching neither id nor handle, such as a late answer to a request that timed
        // out, is dropped without harm.
        if (id == 0) {
            // A late answer to a request that timed out: nothing waits for it.
            qCDebug(lcOpcUa) << "answer under unknown request id" << msg.requestId << "dropped";
            return StatusCode::Good;
        }
        qCWarning(lcOpcUa) << "answer to request" << id << "came under request id" << msg.requestId;
    }
    const PendingRequest request = takePending(id);
    if (request.kind == PendingRequest::Republish) {
        handleRepublish(msg, request);
        // handleRepublish() returns nothing, but a request it sends can fail the connection;
        // `broken` reports that.
        return broken;
    }
    return handlePublish(msg);
}

StatusCode Client::Private::handlePublish(const SecureMessage &msg)
{
    // Restarted for every Publish answer, aborts and faults included, since any answer proves the
    // link alive.
    lastPublishResponse.start();
    if (msg.kind == SecureMessage::Abort) {
        // What it carried shows as a gap in the sequence numbers and is asked for again.
        qCWarning(lcOpcUa) << "Publish answer aborted:" << msg.error.error << msg.error.reason;
        return StatusCode::Good;
    }
    BinaryReader r(msg.body);
    const quint32 typeId = decodeTypeId(r);
    if (typeId == TypeId::ServiceFault) {
        const StatusCode result = ServiceFault::decode(r).header.serviceResult.condition();
        if (result == StatusCode::BadTooManyPublishRequests) {
            // The server holds fewer requests than were sent. Example: with three outstanding and
            // one answered with this fault, pendingPublishes is already 2, so the limit becomes 2;
            // it never drops below 1.
            publishLimit = qMax(1, pendingPublishes);
            return StatusCode::Good;
        }
        // These faults end one Publish request but not the connection; maintain() sends
        // replacements.
        if (result == StatusCode::BadTimeout || result == StatusCode::BadNoSubscription
            || result == StatusCode::BadRequestTimeout)
            return StatusCode::Good;
        // Closing the session ends the Publish requests still waiting.
        if (closing && result == StatusCode::BadSessionClosed)
            return StatusCode::Good;
        return fail(result);
    }
    if (typeId != TypeId::PublishResponse)
        return fail(StatusCode::BadUnknownResponse);
    const PublishResponse p = PublishResponse::decode(r);
    if (!r.ok())
        return fail(r.status());
    if (p.header.serviceResult.isBad())
        return fail(p.header.serviceResult);
    const NotificationMessage &m = p.notificationMessage;
    // An answer for a subscription this client no longer keeps is dropped without an
    // acknowledgement.
    if (!subscriptions.contains(p.subscriptionId))
        return StatusCode::Good;
    // Only messages with data have a sequence number to acknowledge; keep-alives are not
    // acknowledged.
    if (m.hasData)
        acks.append({p.subscriptionId, m.sequenceNumber});
    receiveNotification(p.subscriptionId, m);
    // A Bad status change breaks the connection only if the subscription is still kept after the
    // callbacks ran.
    if (m.hasStatusChange && m.statusChange.isBad() && subscriptions.contains(p.subscriptionId))
        return fail(m.statusChange);
    return broken;
}

void Client::Private::handleRepublish(const SecureMessage &msg, const PendingRequest &request)
{
    const quint32 sub = request.subscriptionId;
    const quint32 seq = request.sequenceNumber;
    // A subscription deleted meanwhile makes the answer moot.
    if (!subscriptions.contains(sub))
        return;
    StatusCode result = StatusCode::Good;
    RepublishResponse rr;
    if (msg.kind == SecureMessage::Abort) {
        result = msg.error.error.isBad() ? msg.error.error : StatusCode(StatusCode::Bad);
    } else {
        BinaryReader r(msg.body);
        const quint32 typeId = decodeTypeId(r);
        if (typeId == TypeId::ServiceFault) {
            result = ServiceFault::decode(r).header.serviceResult;
        } else if (typeId == TypeId::RepublishResponse) {
            rr = RepublishResponse::decode(r);
            result = !r.ok() ? r.status() : rr.header.serviceResult;
        } else {
            result = StatusCode::BadUnknownResponse;
        }
        // A good answer must carry the asked sequence number and data, or it counts as unknown.
        if (result == StatusCode::Good
            && (rr.notificationMessage.sequenceNumber != seq || !rr.notificationMessage.hasData))
            result = StatusCode::BadUnknownResponse;
    }
    if (!result.isGood()) {
        qCWarning(lcOpcUa) << "notification message" << seq << "of subscription" << sub
                           << "cannot be had again:" << result;
        // Giving up lets the order move past the gap, and release() then hands out what waited
        // behind it, reporting the gap as a loss.
        giveUp(sub, seq);
        release(sub);
        return;
    }
    ++republished;
    qCDebug(lcOpcUa) << "notification message" << seq << "of subscription" << sub << "came again";
    acks.append({sub, seq});
    receiveNotification(sub, rr.notificationMessage);
}

void Client::Private::receiveNotification(quint32 subscriptionId, const NotificationMessage &m)
{
    const auto it = subscriptions.find(subscriptionId);
    if (it == subscriptions.end())
        return;
    // The order returns the sequence numbers it now knows to be missing; each is asked for again
    // before the messages already in order are released.
    const QVector<quint32> missing = it->order.receive(m);
    for (quint32 seq : missing)
        askAgain(subscriptionId, seq);
    release(subscriptionId);
}

void Client::Private::askAgain(quint32 subscriptionId, quint32 sequenceNumber)
{
    qCDebug(lcOpcUa) << "notification message" << sequenceNumber << "of subscription"
                     << subscriptionId << "missing";
    quint32 id = 0;
    RepublishRequest req;
    // At most 16 Republish requests are outstanding; beyond that, or when the send fails, the
    // message is given up at once instead of asked for.
    if (pendingRepublishes < maxRepublishRequests) {
        req.header = header(quint32(config.republishTimeoutMs));
        req.subscriptionId = subscriptionId;
        req.retransmitSequenceNumber = sequenceNumber;
        QByteArray body;
        BinaryWriter w(&body);
        req.encode(w);
        if (sendMessage(body, &id) != StatusCode::Good)
            id = 0;
    }
    if (id == 0) {
        giveUp(subscriptionId, sequenceNumber);
        return;
    }
    PendingRequest p;
    p.kind = PendingRequest::Republish;
    p.requestHandle = req.header.requestHandle;
    p.subscriptionId = subscriptionId;
    p.sequenceNumber = sequenceNumber;
    // The send time lets maintain() give up on an answer later than republishTimeoutMs.
    p.sent.start();
    addPending(id, p);
}

void Client::Private::giveUp(quint32 subscriptionId, quint32 sequenceNumber)
{
    const auto it = subscriptions.find(subscriptionId);
    if (it != subscriptions.end())
        it->order.giveUp(sequenceNumber);
}

void Client::Private::release(quint32 subscriptionId)
{
    NotificationOrder::Step step;
    // Steps are released until the order has none ready, the subscription is gone or the
    // connection breaks.
    for (;;) {
        // Looked up each time: a callback may delete the subscription.
        const auto it = subscriptions.find(subscriptionId);
        if (it == subscriptions.end() || broken != StatusCode::Good || !it->order.next(&step))
            return;
        if (step.kind == NotificationOrder::Step::Deliver)
            deliver(subscriptionId, step.message);
        else
            reportLoss(subscriptionId, step.sequenceNumber);
    }
}

void Client::Private::deliver(quint32 subscriptionId, const NotificationMessage &m)
{
    for (const MonitoredItemNotification &n : m.dataChanges) {
        const auto it = items.constFind(n.clientHandle);
        // A notification whose handle belongs to no item of this subscription, or to an item
        // without a callback, is skipped.
        if (it == items.constEnd() || it->subscriptionId != subscriptionId || !it->callback)
            continue;
        // Copy: the callback may delete the item.
        const DataChangeCallback cb = it->callback;
        const quint32 itemId = it->monitoredItemId;
        cb(subscriptionId, itemId, n.value);
    }
}

void Client::Private::reportLoss(quint32 subscriptionId, quint32 sequenceNumber)
{
    ++lost;
    qCWarning(lcOpcUa) << "notification message" << sequenceNumber << "of subscription"
                       << subscriptionId << "lost";
    // The affected items are copied first, since a loss callback may change `items`.
    QVector<MonitoredItem> affected;
    for (const MonitoredItem &item : qAsConst(items)) {
        if (item.subscriptionId == subscriptionId && item.lossCallback)
            affected.append(item);
    }
    for (const MonitoredItem &item : qAsConst(affected))
        item.lossCallback(subscriptionId, item.monitoredItemId);
}

qint64 Client::Private::silenceLimitMs() const
{
    // No limit without subscriptions, an active session, an outstanding Publish or a started
    // timer.
    if (subscriptions.isEmpty() || !sessionActive || pendingPublishes == 0
        || !lastPublishResponse.isValid())
        return 0;
    // A link that gives no Publish answer, not even a keep-alive, is dead.
    double keepAliveMs = 0;
    // The longest keep-alive period of all subscriptions plus the request timeout. Example: an
    // interval of 1000 ms with a keep-alive count of 10 and timeoutMs 5000 give 15000 ms.
    for (const Subscription &s : qAsConst(subscriptions))
        keepAliveMs = qMax(keepAliveMs,
                           s.info.revisedPublishingInterval * s.info.revisedMaxKeepAliveCount);
    return qint64(keepAliveMs) + config.timeoutMs;
}

qint64 Client::Private::silenceLeftMs() const
{
    const qint64 limit = silenceLimitMs();
    // Without a limit the silence left is the largest int, so it never ends a wait early.
    return limit > 0 ? limit - lastPublishResponse.elapsed() : std::numeric_limits<int>::max();
}

StatusCode Client::Private::sendPublish(QByteArray *batch)
{
    PublishRequest req;
    req.header = header(publishTimeoutHintMs);
    // The collected acknowledgements go with this request and are cleared only once it is encoded
    // and sent or batched.
    req.acknowledgements = acks;
    QByteArray body;
    BinaryWriter w(&body);
    req.encode(w);
    quint32 id = 0;
    const StatusCode st = sendMessage(body, &id, batch);
    if (st != StatusCode::Good)
        return st;
    acks.clear();
    // The silence timer starts with the first Publish sent when none is outstanding, so a server
    // that never answers is caught.
    if (pendingPublishes == 0 && !lastPublishResponse.isValid())
        lastPublishResponse.start();
    PendingRequest p;
    p.requestHandle = req.header.requestHandle;
    p.sent.start();
    addPending(id, p);
    return StatusCode::Good;
}

StatusCode Client::Private::maintain()
{
    // The maintenance steps run in order: channel renewal, Republish timeouts, the silence check,
    // then topping up Publish requests.
    if (broken != StatusCode::Good)
        return broken;
    if (!socket.isOpen())
        return StatusCode::BadServerNotConnected;
    // Nothing new is asked once cancelled.
    if (socket.isCancelled())
        return broken;
    // Example: a revised lifetime of 3600000 ms is renewed once the token is 2700000 ms old; only
    // one renewal is under way at a time.
    if (renewalRequestId == 0 && lifetimeMs > 0 && tokenAge.elapsed() >= qint64(lifetimeMs) * 3 / 4)
        sendOpen(OpenSecureChannelRequest::Renew, &renewalRequestId);
    if (pendingRepublishes > 0) {
        QVector<quint32> late;
        // Late ids are collected first: takePending() and release() change `pending` and may run
        // callbacks.
        for (auto it = pending.constBegin(); it != pending.constEnd(); ++it) {
            if (it->kind == PendingRequest::Republish
                && it->sent.elapsed() > config.republishTimeoutMs)
                late.append(it.key());
        }
        for (quint32 id : qAsConst(late)) {
            const PendingRequest p = takePending(id);
            qCWarning(lcOpcUa) << "no answer to the Republish of notification message"
                               << p.sequenceNumber << "within" << config.republishTimeoutMs << "ms";
            giveUp(p.subscriptionId, p.sequenceNumber);
            release(p.subscriptionId);
        }
    }
    // Publish requests are sent only while a session with subscriptions is up.
    if (subscriptions.isEmpty() || !sessionActive || broken != StatusCode::Good)
        return broken;
    if (silenceLeftMs() <= 0) {
        qCWarning(lcOpcUa) << "no Publish answer for" << lastPublishResponse.elapsed() << "ms";
        return fail(StatusCode::BadNoCommunication);
    }
    // The answers of one wake-up are replaced in one write.
    QByteArray batch;
    // Each request joins the batch and raises pendingPublishes through addPending(), so the loop
    // stops at publishLimit; the batch goes out in one write.
    while (pendingPublishes < publishLimit && broken == StatusCode::Good) {
        const StatusCode st = sendPublish(&batch);
        if (st != StatusCode::Good)
            return st;
    }
    if (!batch.isEmpty())
        return write(batch);
    return broken;
}

Client::Client(const ClientConfig &config)
    : d(std::make_unique<Private>(config))
{
    // At least one Publish request stays outstanding whatever the configuration says.
    d->publishLimit = qMax(1, config.publishRequests);
}

Client::~Client()
{
    disconnect();
}

StatusCode Client::connect(const QString &endpointUrl)
{
    // Any earlier connection is closed first; a cancel already made stops the connect before it
    // starts.
    disconnect();
    if (d->socket.isCancelled())
        return StatusCode::BadRequestCancelledByClient;
    d->broken = StatusCode::Good;
    const QUrl url(endpointUrl);
    // Only opc.tcp URLs with a host and under 4096 UTF-8 bytes are tried.
    if (!url.isValid() || url.scheme() != QLatin1String("opc.tcp") || url.host().isEmpty()
        || endpointUrl.toUtf8().size() >= 4096)
        return StatusCode::BadTcpEndpointUrlInvalid;
    d->endpointUrl = endpointUrl;
    d->decoder.reset();
    // The decoder starts with the configured limits; hello() then narrows the receive chunk size
    // to what the server acknowledged.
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

    d->connecting = true;
    // `connecting` is reset on every return, so cancels end only the waits of this connect.
    const auto connected = qScopeGuard([this] { d->connecting = false; });
    // Port 4840 is taken when the URL gives none.
    StatusCode st = d->openSocket(url.host(), quint16(url.port(4840)));
    if (st != StatusCode::Good)
        return st;
    st = d->hello(endpointUrl);
    // Each step runs only when all before it succeeded; the first failure falls through to the
    // cleanup below.
    if (st == StatusCode::Good)
        st = d->openChannel();

    QString policyId;
    if (st == StatusCode::Good) {
        GetEndpointsRequest req;
        req.endpointUrl = endpointUrl;
        GetEndpointsResponse g;
        st = d->service(req, TypeId::GetEndpointsResponse, &g);
        policyId = g.anonymousPolicyId();
        // A null policy id means the server offers no anonymous identity token.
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
        // 32 random nonce bytes, filled as eight 32-bit words from the system generator.
        QRandomGenerator::system()->generate(
                reinterpret_cast<quint32 *>(req.clientNonce.data()),
                reinterpret_cast<quint32 *>(req.clientNonce.data() + 32));
        req.requestedSessionTimeout = d->config.sessionTimeoutMs;
        req.maxResponseMessageSize = d->config.maxMessageSize;
        CreateSessionResponse c;
        st = d->service(req, TypeId::CreateSessionResponse, &c);
        // Taken even on failure; disconnect() below clears it again.
        d->authenticationToken = c.authenticationToken;
    }
    if (st == StatusCode::Good) {
        ActivateSessionRequest req;
        req.anonymousPolicyId = policyId;
        ActivateSessionResponse a;
        st = d->service(req, TypeId::ActivateSessionResponse, &a);
    }
    if (st != StatusCode::Good) {
        if (st == StatusCode::BadRequestCancelledByClient)
            qCDebug(lcOpcUa) << "connecting to" << endpointUrl << "given up";
        else
            qCWarning(lcOpcUa) << "connecting to" << endpointUrl << "failed:" << st;
        disconnect();
        // A failure that is not Bad is reported as Bad.
        return st.isBad() ? st : StatusCode(StatusCode::Bad);
    }
    d->sessionActive = true;
    qCDebug(lcOpcUa) << "connected to" << endpointUrl;
    return StatusCode::Good;
}

void Client::disconnect()
{
    // No callback runs once disconnecting began: what still comes is dropped.
    d->subscriptions.clear();
    // Subscriptions and items go first, so no callback runs for messages that still arrive while
    // closing.
    d->items.clear();
    // A polite close is tried only on a working connection; `closing` makes Publish answers ended
    // by the session close count as harmless.
    if (d->socket.isOpen() && d->broken == StatusCode::Good) {
        if (d->sessionActive) {
            CloseSessionRequest req;
            req.deleteSubscriptions = true;
            CloseSessionResponse resp;
            d->closing = true;
            d->service(req, TypeId::CloseSessionResponse, &resp, closeTimeoutMs);
            d->closing = false;
        }
        if (d->socket.isOpen() && d->broken == StatusCode::Good && d->channelId != 0) {
            CloseSecureChannelRequest req;
            req.header = d->header(closeTimeoutMs);
            req.header.authenticationToken = NodeId();
            QByteArray body;
            BinaryWriter w(&body);
            req.encode(w);
            // The CloseSecureChannel request is written but no answer is awaited before the socket
            // is shut down.
            d->write(d->encoder.encodeClose(++d->requestId, body));
            d->socket.shutdown();
        }
    }
    d->closeSocket();
    d->acks.clear();
    d->authenticationToken = NodeId();
    d->channelId = 0;
    // The status is reset, so the client is ready for the next connect().
    d->broken = StatusCode::Good;
}

bool Client::isConnected() const
{
    return d->sessionStatus() == StatusCode::Good;
}

StatusCode Client::connectionStatus() const
{
    return d->broken;
}

void Client::cancel(int graceMs)
{
    d->socket.cancel(graceMs);
}

StatusCode Client::read(const QVector<ReadValueId> &nodes, QVector<DataValue> *results,
                        TimestampsToReturn timestamps)
{
    // Needs an active session on an open socket with no failure recorded.
    if (d->sessionStatus() != StatusCode::Good)
        return d->sessionStatus();
    // The answer to more could not be decoded.
    if (nodes.size() > ReadResponse::maxResults)
        return StatusCode::BadTooManyOperations;
    ReadRequest req;
    req.timestampsToReturn = timestamps;
    req.nodesToRead = nodes;
    ReadResponse rr;
    const StatusCode st = d->service(req, TypeId::ReadResponse, &rr);
    if (st != StatusCode::Good)
        return st;
    // The server must answer one result per node, in the order asked.
    if (rr.results.size() != nodes.size())
        return StatusCode::BadUnknownResponse;
    *results = std::move(rr.results);
    return StatusCode::Good;
}

StatusCode Client::createSubscription(const SubscriptionParameters &params, SubscriptionInfo *info)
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
    const StatusCode st = d->service(req, TypeId::CreateSubscriptionResponse, &c);
    if (st != StatusCode::Good)
        return st;
    Subscription s;
    s.info.subscriptionId = c.subscriptionId;
    s.info.revisedPublishingInterval = c.revisedPublishingInterval;
    s.info.revisedLifetimeCount = c.revisedLifetimeCount;
    s.info.revisedMaxKeepAliveCount = c.revisedMaxKeepAliveCount;
    d->subscriptions.insert(c.subscriptionId, s);
    // The silence timer is reset for the new subscription and restarts with the next Publish
    // answer, or with a Publish sent when none is outstanding.
    d->lastPublishResponse.invalidate();
    if (info)
        *info = s.info;
    // maintain() sends the Publish requests the new subscription needs.
    return d->maintain();
}

StatusCode Client::createDataChanges(quint32 subscriptionId, TimestampsToReturn timestamps,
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
        // Client handles are unique across all subscriptions of this client and are never reused.
        m.requestedParameters.clientHandle = d->nextClientHandle++;
        m.requestedParameters.samplingInterval = item.samplingInterval;
        m.requestedParameters.queueSize = item.queueSize;
        m.requestedParameters.discardOldest = item.discardOldest;
        handles.append(m.requestedParameters.clientHandle);
        req.itemsToCreate.append(m);
        // Known before the answer: a notification may overtake it.
        d->items.insert(m.requestedParameters.clientHandle,
                        MonitoredItem{subscriptionId, 0, item.callback, item.lossCallback});
    }
    CreateMonitoredItemsResponse c;
    StatusCode st = d->service(req, TypeId::CreateMonitoredItemsResponse, &c);
    // A result count other than the item count fails the whole call; every item created locally is
    // then removed again.
    if (st == StatusCode::Good && c.results.size() != items.size())
        st = StatusCode::BadUnknownResponse;
    for (int i = 0; i < handles.size(); ++i) {
        // An item is kept only when the call succeeded and its own result is not Bad;
        // short-circuiting means c.results is indexed only after its size was checked.
        const bool created = st == StatusCode::Good && !c.results[i].statusCode.isBad();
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

StatusCode Client::deleteMonitoredItems(quint32 subscriptionId, const QVector<quint32> &ids,
                                        QVector<StatusCode> *results, int timeoutMs)
{
    // Items are removed locally before anything is sent, so their callbacks stop even when the
    // request fails or no session is up.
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
    const StatusCode st = d->service(req, TypeId::DeleteMonitoredItemsResponse, &dr, timeoutMs);
    if (st == StatusCode::Good && results)
        *results = dr.results;
    return st;
}

StatusCode Client::deleteSubscription(quint32 subscriptionId, int timeoutMs)
{
    // The subscription and its items are dropped locally first, as in deleteMonitoredItems().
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
    const StatusCode st = d->service(req, TypeId::DeleteSubscriptionsResponse, &dr, timeoutMs);
    if (st != StatusCode::Good)
        return st;
    // One subscription was asked, so one result is expected; it is returned as the call's status.
    return dr.results.size() == 1 ? dr.results.first() : StatusCode(StatusCode::BadUnknownResponse);
}

StatusCode Client::runIterate(int timeoutMs)
{
    if (d->broken != StatusCode::Good)
        return d->broken;
    if (!d->socket.isOpen())
        return StatusCode::BadServerNotConnected;
    if (d->socket.isCancelled())
        return StatusCode::BadRequestCancelledByClient;
    // `deadline` bounds the whole iteration; `now` is already expired and takes only what is
    // there.
    const Deadline deadline(qMax(0, timeoutMs));
    const Deadline now(0);
    // What arrived while the caller was away comes first when the time
    // could judge it: a client that was not run for a while must not take
    // its own backlog for silence, nor a Republish answer for one that never
    // came. When there was any, it is what the caller waits for: no wait
    // follows. Otherwise the wait itself finds what is there, and a wake-up
    // costs one system call less.
    bool handled = false;
    // Example: with timeoutMs 0 and nothing arrived, the backlog poll times out, the normal branch
    // waits on a deadline that is already due, and the loop ends after one maintain() call.
    bool backlog = timeoutMs <= 0 || d->pendingRepublishes > 0 || d->silenceLeftMs() <= 0;
    for (;;) {
        SecureMessage msg;
        StatusCode st;
        // After a first message is handled, further messages are taken only when already buffered;
        // polling happens only while draining the backlog.
        if (backlog || handled) {
            // The Publish requests answered here are replaced once, at the end.
            st = d->waitMessage(now, &msg, backlog, Private::OnCancel::End);
        } else {
            st = d->maintain();
            if (st != StatusCode::Good)
                return st;
            // The wait ends with the caller's time or the silence limit.
            const Deadline wait(
                    int(qMin<qint64>(deadline.remaining(), qMax<qint64>(0, d->silenceLeftMs()))));
            st = d->waitMessage(wait, &msg, false, Private::OnCancel::End);
        }
        if (st == StatusCode::BadTimeout) {
            // The backlog is drained: stop if anything was handled, else fall through to a real
            // wait.
            if (backlog) {
                backlog = false;
                if (handled)
                    break;
                continue;
            }
            // The wait ended on the silence limit before the caller's time; the next pass runs
            // maintain(), which fails the connection if the silence really ran out.
            if (!handled && !deadline.expired())
                continue; // the silence limit: maintain() judges it
            break;
        }
        if (st != StatusCode::Good)
            return st;
        st = d->dispatch(msg);
        if (st != StatusCode::Good)
            return st;
        handled = true;
    }
    // Publish requests answered during this iteration are replaced here, in one batch.
    return d->maintain();
}

// Counters for monitoring: renewals, the current token, outstanding Publish requests, and messages
// republished or lost since the client was built.
int Client::secureChannelRenewals() const
{
    return d->renewals;
}

quint32 Client::secureChannelTokenId() const
{
    return d->tokenId;
}

int Client::outstandingPublishRequests() const
{
    return d->pendingPublishes;
}

int Client::republishedMessages() const
{
    return d->republished;
}

int Client::lostMessages() const
{
    return d->lost;
}

} // namespace OpcUa
