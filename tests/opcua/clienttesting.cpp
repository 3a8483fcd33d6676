/*
 * Shared helpers for the OPC UA client tests: starting the shared server, building read and
 * subscription parameters, checking the sample counter, streaming until the proxy has passed
 * enough answers, and reading the client's wire dump. WireCapture installs captureWire as the
 * process message handler and points the file-level pointers at the caller's lists. Each captured
 * dump can then go to PublishTrace::add, which uses dumpBytes to split it into hex columns and
 * decodes answers and Publish requests into events in the order they were logged.
 */
#include "clienttesting.h"

#include "opcuatestserver.h"

#include "opcua/binaryreader.h"
#include "opcua/extensionobject.h"
#include "opcua/serviceheaders.h"
#include "tests/peers/machinelateness.h"
#include "tests/peers/peerwait.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>

using namespace OpcUa;

namespace ClientTesting {

namespace {

// Shared by captureWire and WireCapture and null outside a capture; a second WireCapture made
// while one is live replaces these pointers, and the first one's stop() then clears them for both.
QStringList *wireLog = nullptr;

QVector<qint64> *wireTimes = nullptr; // when each of wireLog came, as MachineLateness::nowMs()

// Messages of every other category are dropped while capturing, because the previous handler is
// not called from here.
void captureWire(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (wireLog && qstrcmp(context.category, "ka.opcua.wire") == 0) {
        wireLog->append(message);
        if (wireTimes)
            wireTimes->append(MachineLateness::nowMs());
    }
}

} // namespace

QString startServer(OpcUaTestServer *server)
{
    // A failed launch or readiness wait gives the server's error; otherwise firstExchange()'s
    // result is passed through.
    if (!server->launch(R"([{"enabled":true,"rate":25600,"scale1":0.0625,"offset1":0.5,
                            "scale2":2,"offset2":-1,"syncPeriod":1000},
                           {"enabled":false,"rate":1000}])")
        || !server->waitReady())
        return server->error();
    return server->firstExchange();
}

ReadValueId valueOf(quint32 id)
{
    ReadValueId r;
    r.nodeId = NodeId(1, id);
    return r;
}

SubscriptionParameters publishingEvery(double intervalMs)
{
    SubscriptionParameters params;
    params.publishingInterval = intervalMs;
    return params;
}

DataChangeItem SampleWatch::item()
{
    DataChangeItem it;
    it.item.nodeId = NodeId(1, 5104);
    it.samplingInterval = 50;
    it.queueSize = 100;
    it.discardOldest = false;
    // The counter is each word shifted right by 4. With next at 10, a counter of 13 counts a jump
    // and records 13, and a counter of 9 counts a repeat. Either way next becomes the counter plus
    // 1; the very first word, with next at -1, counts as neither.
    it.callback = [this](quint32, quint32, const DataValue &v) {
        for (qint32 w : v.value.int32Values()) {
            const qint64 n = w >> 4;
            if (next >= 0 && n > next) {
                ++jumps;
                jumpsAt.append(n);
            } else if (next >= 0 && n < next) {
                ++repeats;
            }
            // The first sample after a reported loss is recorded once, then the flag is cleared.
            if (lossPending) {
                lossesBefore.append(n);
                lossPending = false;
            }
            next = n + 1;
            ++samples;
        }
    };
    it.lossCallback = [this](quint32, quint32) {
        lossPending = true;
        lossesAtMs.append(MachineLateness::nowMs());
    };
    return it;
}

StatusCode streamThrough(Client &client, const OpcUaTestProxy &proxy, int answers,
                         SampleWatch &watch)
{
    SubscriptionParameters params;
    params.publishingInterval = 50;
    SubscriptionInfo info;
    StatusCode st = client.createSubscription(params, &info);
    if (st != StatusCode::Good)
        return st;
    QVector<MonitoredItemCreateResult> results;
    st = client.createDataChanges(info.subscriptionId, TimestampsToReturn::Source, {watch.item()},
                                  &results);
    // A failed subscription or item creation skips both loops and its status is returned;
    // otherwise the first failing runIterate ends streaming.
    const QDeadlineTimer until = PeerWait::deadline();
    while (st == StatusCode::Good && proxy.dataPublishAnswers() < answers && !until.hasExpired())
        st = client.runIterate(100);
    // What is still owed comes in within a few publishing intervals.
    for (int i = 0; i < 5 && st == StatusCode::Good; ++i)
        st = client.runIterate(50);
    return st;
}

QStringList dumpBytes(const QString &dump)
{
    QStringList bytes;
    const QStringList lines = dump.split(QLatin1Char('\n'));
    // Each later line gives the 48 characters from column 7, split at spaces.
    for (const QString &line : lines.mid(1)) // the first line tells direction and size
        bytes += line.mid(7, 48).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return bytes;
}

WireCapture::WireCapture(QStringList *log, QVector<qint64> *times)
{
    wireLog = log;
    wireTimes = times;
    // The pointers are set before the handler is installed so the first wire message already has
    // somewhere to go.
    m_previous = qInstallMessageHandler(captureWire);
    QLoggingCategory::setFilterRules(QStringLiteral("ka.opcua.wire.debug=true"));
}

void WireCapture::stop()
{
    if (!m_capturing)
        return;
    m_capturing = false;
    QLoggingCategory::setFilterRules(QStringLiteral("ka.opcua.wire.debug=false"));
    qInstallMessageHandler(m_previous);
    wireLog = nullptr;
    wireTimes = nullptr;
}

QByteArray PublishTrace::bytesOf(const QStringList &hex)
{
    QByteArray b;
    for (const QString &h : hex)
        b.append(char(h.toInt(nullptr, 16)));
    return b;
}

void PublishTrace::add(const QString &dump)
{
    const QStringList bytes = dumpBytes(dump);
    // Answers are decoded from their first byte as a service body; requests keep their headers,
    // and only those starting with these three bytes go on.
    if (dump.startsWith(QLatin1String("<- MSG")))
        addAnswer(bytesOf(bytes));
    else if (dump.startsWith(QLatin1String("->"))
             && bytes.mid(0, 3).join(QLatin1Char(' ')) == QLatin1String("4d 53 47"))
        addRequest(bytes);
}

void PublishTrace::addAnswer(const QByteArray &body)
{
    BinaryReader r(body);
    const quint32 type = decodeTypeId(r);
    NotificationMessage m;
    // A RepublishResponse carries no subscription id here, so its event uses the last one a
    // PublishResponse gave; messages without data add no event.
    if (type == TypeId::PublishResponse) {
        const PublishResponse p = PublishResponse::decode(r);
        if (p.subscriptionId != 0)
            subscriptionId = p.subscriptionId;
        ackResults += p.results;
        m = p.notificationMessage;
    } else if (type == TypeId::RepublishResponse) {
        m = RepublishResponse::decode(r).notificationMessage;
    } else {
        return;
    }
    if (!r.ok())
        error = QStringLiteral("answer not decoded: %1").arg(r.status().toString());
    else if (m.hasData)
        events.append({false, {{subscriptionId, m.sequenceNumber}}});
}

void PublishTrace::addRequest(const QStringList &bytes)
{
    // Only requests whose four bytes after the 24 header bytes match this fixed encoding are
    // parsed.
    if (bytesOf(bytes.mid(24, 4)) != QByteArray::fromHex("01003a03"))
        return;
    int at = 28;
    // Masked token bytes appear as "**" and are skipped, so reading starts at the first byte after
    // the token.
    while (at < bytes.size() && bytes[at] == QLatin1String("**"))
        ++at;
    const QByteArray rest = bytesOf(bytes.mid(at));
    BinaryReader r(rest);
    r.readInt64(); // time stamp
    r.readUInt32(); // request handle
    r.readUInt32(); // diagnostics asked for
    r.readString(); // audit entry
    r.readUInt32(); // time-out hint
    // The request header's extension object is read and discarded.
    ExtensionObject::decode(r);
    Event e;
    e.request = true;
    const qint32 n = r.readInt32();
    for (qint32 i = 0; i < n && r.ok(); ++i) {
        SubscriptionAcknowledgement a;
        a.subscriptionId = r.readUInt32();
        a.sequenceNumber = r.readUInt32();
        e.acks.append(a);
    }
    // The event is kept even when decoding fails, so the order of events stays whole while error
    // says what went wrong.
    if (!r.ok() || !r.atEnd())
        error = QStringLiteral("Publish request not decoded");
    events.append(e);
}

QString ackText(const QVector<SubscriptionAcknowledgement> &acks)
{
    QStringList out;
    for (const SubscriptionAcknowledgement &a : acks)
        out << QStringLiteral("%1:%2").arg(a.subscriptionId).arg(a.sequenceNumber);
    // For acknowledgements (3,7) and (3,8) this gives "[3:7 3:8]".
    return QLatin1Char('[') + out.join(QLatin1Char(' ')) + QLatin1Char(']');
}

Proxied::Proxied(quint16 serverPort, const OpcUaTestProxy::Rules &rules, const ClientConfig &config)
    : proxy(serverPort)
    , client(config)
{
    proxy.setRules(rules);
}

StatusCode Proxied::connect()
{
    // When listen fails, the client is never asked to connect.
    return proxy.listen() ? client.connect(proxy.endpointUrl()) : StatusCode(0x80040000u);
}

StatusCode Proxied::subscribe(const SubscriptionParameters &params, SubscriptionInfo *info)
{
    const StatusCode st = connect();
    return st == StatusCode::Good ? client.createSubscription(params, info) : st;
}

} // namespace ClientTesting
