#include "measurement/module/kamoduleopcuaconnection.h"

#include "measurement/module/kaerrors.h"
#include "measurement/module/kamoduleopcuachstream.h"
#include "measurement/module/kamoduleopcuaerrors.h"
#include "opcua/client.h"
#include "opcua/statuscode.h"

#include <QElapsedTimer>

#include <cmath>
#include <limits>

namespace TkMeas {

namespace {

constexpr int channelCount = 4;
constexpr quint32 firstParamNode = 4994;
constexpr quint32 channelNodeStep = 1024;
constexpr quint32 samplesNodeOffset = 110;
// Each call of stop waits this long for its answer; after a time-out the
// channel counts as broken and the rest goes without asking the server.
constexpr int stopCallTimeoutMs = 1000;

OpcUa::ReadValueId valueOf(quint32 id)
{
    OpcUa::ReadValueId r;
    r.nodeId = OpcUa::NodeId(1, id);
    return r;
}

bool validRate(double rate)
{
    return std::isfinite(rate) && rate > 0 && rate <= KaModuleOpcUaConnection::maxSampleRate;
}

// A module keeps a channel's sample rate as a 32-bit float, the precise rate
// rounded (the Modbus waveform description shows it so): the two differ by
// half the float's step at that rate at most.
bool ratesAgree(double rate, double preciseRate)
{
    const float coarse = float(rate);
    const double step = double(std::nextafter(coarse, std::numeric_limits<float>::infinity()))
            - double(coarse);
    return std::abs(preciseRate - rate) <= step / 2;
}

// A parameter node's value: a good status and the expected scalar type.
OpcUa::StatusCode paramStatus(const OpcUa::DataValue &v, OpcUa::BuiltinType type)
{
    if (v.hasStatus && v.status.isBad())
        return v.status;
    if (!v.hasValue || !v.value.isScalarOf(type))
        return OpcUa::StatusCode::BadTypeMismatch;
    return OpcUa::StatusCode::Good;
}

} // namespace

KaModuleOpcUaConnection::KaModuleOpcUaConnection(int serviceTimeoutMs)
{
    OpcUa::ClientConfig config;
    config.timeoutMs = serviceTimeoutMs;
    m_client = std::make_unique<OpcUa::Client>(config);
}

KaModuleOpcUaConnection::~KaModuleOpcUaConnection()
{
    stop();
    if (m_connected)
        disconnect();
}

void KaModuleOpcUaConnection::connect(const QString &host, quint16 port, TkError &err)
{
    if (!err.isSuccess())
        return;
    if (m_connected)
        disconnect();
    const QString url = QStringLiteral("opc.tcp://%1:%2").arg(host).arg(port);
    if (m_client->connect(url) != OpcUa::StatusCode::Good) {
        err = KaErrors::cannotSetupConnection();
        return;
    }
    m_connected = true;
}

bool KaModuleOpcUaConnection::isConnected() const
{
    return m_connected && m_client->isConnected();
}

void KaModuleOpcUaConnection::readChannel(quint16 ch, quint32 blockMs,
                                          QList<KaModuleOpcUaChParams> &params, TkError &err)
{
    const quint32 base = firstParamNode + channelNodeStep * ch;
    const QVector<OpcUa::ReadValueId> nodes{valueOf(base - 2), valueOf(base),     valueOf(base + 1),
                                            valueOf(base + 2), valueOf(base + 3), valueOf(base + 4),
                                            valueOf(base + 5)};
    QVector<OpcUa::DataValue> values;
    const OpcUa::StatusCode st = m_client->read(nodes, &values);
    if (st != OpcUa::StatusCode::Good) {
        err.keepFirst(KaModuleOpcUaErrors::chParamsReadFailed(st));
        return;
    }
    OpcUa::StatusCode valueStatus = paramStatus(values[0], OpcUa::BuiltinType::Boolean);
    for (int i = 1; i < values.size() && valueStatus == OpcUa::StatusCode::Good; ++i)
        valueStatus = paramStatus(values[i], OpcUa::BuiltinType::Double);
    if (valueStatus != OpcUa::StatusCode::Good) {
        err.keepFirst(KaModuleOpcUaErrors::chParamsReadFailed(valueStatus));
        return;
    }
    bool enabled = false;
    values[0].value.toBoolean(&enabled);
    if (!enabled) {
        err.keepFirst(KaErrors::acqChNotEnabled(ch));
        return;
    }
    KaModuleOpcUaChParams p;
    p.channel = ch;
    values[1].value.toDouble(&p.freq);
    values[2].value.toDouble(&p.freqPrecise);
    values[3].value.toDouble(&p.scale1);
    values[4].value.toDouble(&p.offset1);
    values[5].value.toDouble(&p.scale2);
    values[6].value.toDouble(&p.offset2);
    // A rate of 0, NaN, infinity or beyond any module would divide by zero
    // or size a huge ring below: the channel is refused.
    if (!validRate(p.freq)) {
        err.keepFirst(KaModuleOpcUaErrors::chSampleRateInvalid(ch, p.freq));
        return;
    }
    if (!validRate(p.freqPrecise)) {
        err.keepFirst(KaModuleOpcUaErrors::chSampleRateInvalid(ch, p.freqPrecise));
        return;
    }
    // The stamps are spaced by the precise rate: one that is not the sample
    // rate's own would move them by any amount.
    if (!ratesAgree(p.freq, p.freqPrecise)) {
        err.keepFirst(KaModuleOpcUaErrors::chSampleRatesDisagree(ch, p.freq, p.freqPrecise));
        return;
    }
    const double perBlock = std::floor(double(blockMs) * p.freq / 1000.0);
    p.samplesPerBlock = int(qMin(perBlock, double(maxSamplesPerBlock)));
    p.blockDurMs = int(p.samplesPerBlock * 1000.0 / p.freq + 0.5);
    if (p.samplesPerBlock < 1 || p.blockDurMs < 1) {
        err.keepFirst(KaModuleOpcUaErrors::chSampleRateInvalid(ch, p.freq));
        return;
    }
    // At least two blocks, so one can fill while the other is read.
    const int blocks = qMax(2, m_spanMs / p.blockDurMs);
    m_streams.push_back(std::make_unique<KaModuleOpcUaChStream>(p, blocks));
    params.append(p);
}

void KaModuleOpcUaConnection::start(quint32 chMask, quint32 blockMs,
                                    QList<KaModuleOpcUaChParams> &params, TkError &err)
{
    if (!m_connected || !m_client->isConnected()) {
        err.keepFirst(KaErrors::connectionNotOpened());
        return;
    }
    stop();
    for (quint16 ch = 0; ch < channelCount; ++ch) {
        if (chMask & (1u << ch))
            readChannel(ch, blockMs, params, err);
    }
    if (m_streams.empty())
        return;

    OpcUa::SubscriptionParameters sp;
    sp.publishingInterval = m_streams.front()->blockDurMs;
    sp.lifetimeCount = 10000;
    sp.maxKeepAliveCount = 10;
    sp.maxNotificationsPerPublish = 0;
    sp.publishingEnabled = true;
    sp.priority = 0;
    OpcUa::SubscriptionInfo info;
    OpcUa::StatusCode st = m_client->createSubscription(sp, &info);
    if (st != OpcUa::StatusCode::Good) {
        err.keepFirst(KaModuleOpcUaErrors::subscriptionCreateFailed(st));
        return;
    }
    m_subscriptionId = info.subscriptionId;

    QVector<OpcUa::DataChangeItem> items;
    for (const auto &stream : m_streams) {
        KaModuleOpcUaChStream *s = stream.get();
        OpcUa::DataChangeItem item;
        item.item = valueOf(firstParamNode + channelNodeStep * s->channel + samplesNodeOffset);
        item.mode = OpcUa::MonitoringMode::Reporting;
        item.samplingInterval = s->blockDurMs;
        // The server may queue as many blocks as the ring holds, at least four.
        item.queueSize = quint32(qMax(s->blockCount(), 4));
        item.discardOldest = false;
        item.callback = [s](quint32, quint32, const OpcUa::DataValue &v) {
            s->onDataChange(v);
        };
        // A notification message that could not be had again is a gap.
        item.lossCallback = [s](quint32, quint32) {
            s->onNotificationLoss();
        };
        items.append(item);
    }
    QVector<OpcUa::MonitoredItemCreateResult> results;
    st = m_client->createDataChanges(m_subscriptionId, OpcUa::TimestampsToReturn::Source, items,
                                     &results);
    if (st != OpcUa::StatusCode::Good) {
        err.keepFirst(KaModuleOpcUaErrors::monitoredItemsCreateFailed(st));
        return;
    }
    // Every item created is marked, whatever failed before it.
    for (int i = 0; i < results.size() && i < streamCount(); ++i) {
        if (results[i].statusCode.isBad()) {
            err.keepFirst(KaModuleOpcUaErrors::monitoredItemsCreateFailed(results[i].statusCode));
            continue;
        }
        m_streams[i]->monitoredItemId = results[i].monitoredItemId;
        m_streams[i]->subscribed = true;
    }
}

void KaModuleOpcUaConnection::receive(int chIndex, qint32 *dst, int wanted, int timeoutMs,
                                      int &received, KaTimeStamp *timeStamp, TkError &err)
{
    received = 0;
    if (chIndex < 0 || chIndex >= streamCount()) {
        err.keepFirst(KaModuleOpcUaErrors::invalidStreamIndex(chIndex));
        return;
    }
    KaModuleOpcUaChStream *c = m_streams[size_t(chIndex)].get();
    QElapsedTimer timer;
    timer.start();
    err.keepFirst(c->error());
    bool timedOut = false;
    while (c->available() < wanted && !timedOut && err.isSuccess()) {
        int remaining = int(timeoutMs - timer.elapsed());
        if (remaining <= 0) {
            timedOut = true;
            remaining = 1;
        }
        const OpcUa::StatusCode st = m_client->runIterate(remaining);
        if (st != OpcUa::StatusCode::Good) {
            // A broken connection is said so at once, not after the time-out.
            err.keepFirst(m_client->isConnected() ? KaModuleOpcUaErrors::dataRecvError(st)
                                                  : KaErrors::connectionLost());
        }
        err.keepFirst(c->error());
    }
    received = c->take(dst, wanted, timeStamp, err);
}

void KaModuleOpcUaConnection::stop()
{
    if (m_subscriptionId != 0) {
        QVector<quint32> ids;
        for (const auto &s : m_streams) {
            if (s->subscribed)
                ids.append(s->monitoredItemId);
        }
        if (!ids.isEmpty())
            m_client->deleteMonitoredItems(m_subscriptionId, ids, nullptr, stopCallTimeoutMs);
        m_client->deleteSubscription(m_subscriptionId, stopCallTimeoutMs);
        m_subscriptionId = 0;
    }
    m_streams.clear();
}

void KaModuleOpcUaConnection::cancel()
{
    m_client->cancel(cancelGraceMs);
}

void KaModuleOpcUaConnection::disconnect()
{
    if (m_connected)
        m_client->disconnect();
    m_connected = false;
}

} // namespace TkMeas
