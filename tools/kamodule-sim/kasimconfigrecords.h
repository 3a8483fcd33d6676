#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Builds a module configuration record sequence: records of
// {u16 type, u16 payload length, payload padded to 4 bytes}, ending with the
// end record. Used by the simulator to serve its configuration and by decoder
// tests to write well-formed and malformed sequences.
namespace KaSimCfg {

enum RecordType : quint16 {
    ModuleName = 0x0001,
    AcqChannel = 0x0100,
    AcqChannelName = 0x0101,
    Sensor = 0x0102,
    PhaseTrig = 0x0103,
    Position = 0x0104,
    Measurement = 0x0200,
    MeasName = 0x0201,
    Setpoint = 0x0202,
    Event = 0x0300,
    EventName = 0x0301,
    String = 0x0400,
    Din = 0x0500,
    DinName = 0x0501,
    Relay = 0x0600,
    RelayName = 0x0601,
    WfSource = 0x0700,
    WfSourceName = 0x0701,
    DataExchange = 0x0800,
    End = 0xFFFF,
};

// byte flags (bit 0 valid, bit 1 device id given), byte string-table index
struct Ref
{
    quint8 flags = 0;
    quint8 index = 0;
    static Ref valid() { return {1, 0}; }
    static Ref withId(quint8 index) { return {3, index}; }
};
struct EventRef
{
    Ref ref;
    quint16 number = 0;
};
struct DinRef
{
    Ref ref;
    quint16 number = 0;
};
struct AcqChRef
{
    Ref ref;
    quint8 channel = 0;
    quint16 typeCode = 0;
};
struct MeasRef
{
    Ref ref;
    quint8 channel = 0;
    quint8 measNum = 0;
    quint16 typeCode = 0;
};

struct Channel
{
    quint16 ch = 0;
    bool enabled = true;
    quint16 typeCode = 1;
    EventRef inhEvt, tmEvt;
    AcqChRef secChRef, phaseTrigRef;
};

struct SensorRec
{
    quint16 ch = 0;
    quint16 conType = 1;
    bool shortEn = false, openEn = false;
    quint16 convFlag = 1;
    float scale = 1, offset = 0;
    float minValue = 0, maxValue = 0;
    float shortValue = 0, openValue = 0;
};

struct PhaseTrigRec
{
    quint16 ch = 0;
    quint16 polarity = 1;
    quint32 eventsPerRev = 1;
    float threshold = 0, hyst = 0;
    int pubFlags = -1; // -1: the 16-byte form without the flags byte
};

struct PositionRec
{
    quint16 ch = 0;
    quint16 direction = 1;
    float zeroPos = 0;
};

struct Meas
{
    quint16 ch = 0;
    quint16 num = 0;
    quint16 typeCode = 1;
    bool relative = false;
    quint16 paramType = 1;
    float minValue = 0, maxValue = 0, clamp = 0;
    double baseValue = 0;
    float changeThreshold = 0, tripMultiplier = 1, nx = 0;
    bool hpEnabled = false;
    float hpFreq = 0;
    bool lpEnabled = false;
    float lpFreq = 0;
};

struct SetpointRec
{
    quint16 ch = 0, num = 0;
    quint16 which = 1; // 1 alert, 2 danger
    quint16 cond = 1; // 1 above, 2 below, 3 out of band, 4 in band
    float upper = 0, upperHyst = 0, under = 0, underHyst = 0;
};

// One element of a logic scheme: byte code, one byte not read, 6 bytes operand.
struct LogicElem
{
    quint8 code = 0;
    QByteArray operand; // up to 6 bytes
    static LogicElem cond(quint8 kind, const MeasRef &m); // kind 1..4
    static LogicElem andGate() { return {5, {}}; }
    static LogicElem orGate() { return {6, {}}; }
    static LogicElem notGate() { return {7, {}}; }
    static LogicElem eventState(const EventRef &e);
    static LogicElem dinState(const DinRef &d);
};

struct EventRec
{
    quint16 number = 0;
    bool enabled = true;
    QList<LogicElem> elems;
    int countOverride = -1; // element count field; -1: elems.size()
};

struct RelayRec
{
    quint16 index = 0;
    quint16 type = 1; // 2 high-power, other low-power
    quint32 flags = 1;
    quint32 onDelay = 0, offDelay = 0;
    EventRef ctlEvt, rstEvt;
};

struct WfSourceRec
{
    quint16 number = 0;
    bool enabled = true;
    quint32 chMask = 0xF;
    float duration = 1, delay = 0;
    EventRef eventRef;
    quint16 word2 = 1, word6 = 1; // must both be 1 for the record to count
};

QByteArray refBytes(const Ref &r);
QByteArray eventRefBytes(const EventRef &r);
QByteArray dinRefBytes(const DinRef &r);
QByteArray acqChRefBytes(const AcqChRef &r);
QByteArray measRefBytes(const MeasRef &r);

class Records
{
public:
    // A well-formed record: length = payload size, padding to 4.
    Records &record(quint16 type, const QByteArray &payload);
    // A record whose length field says len but carries only the given bytes
    // (no padding): for truncated and overrunning sequences.
    Records &recordWithLength(quint16 type, quint16 len, const QByteArray &bytes);
    Records &raw(const QByteArray &bytes);

    Records &moduleName(const QString &name);
    Records &string(quint16 index, const QString &text);
    Records &channel(const Channel &c);
    Records &channelName(quint16 ch, const QString &name);
    Records &sensor(const SensorRec &s);
    Records &phaseTrig(const PhaseTrigRec &p);
    Records &position(const PositionRec &p);
    Records &measurement(const Meas &m);
    Records &measName(quint16 ch, quint16 num, const QString &name);
    Records &setpoint(const SetpointRec &s);
    Records &event(const EventRec &e);
    Records &eventName(quint16 number, const QString &name);
    Records &din(quint16 index, bool enabled);
    Records &dinName(quint16 index, const QString &name);
    Records &relay(const RelayRec &r);
    Records &relayName(quint16 index, quint16 type, const QString &name);
    Records &wfSource(const WfSourceRec &w);
    Records &wfSourceName(quint16 number, const QString &name);
    Records &dataExchange(bool pubEnabled);
    Records &end();

    // Payload builders, for tests that cut or stretch one record.
    static QByteArray channelPayload(const Channel &c);
    static QByteArray sensorPayload(const SensorRec &s);
    static QByteArray phaseTrigPayload(const PhaseTrigRec &p);
    static QByteArray positionPayload(const PositionRec &p);
    static QByteArray measPayload(const Meas &m);
    static QByteArray setpointPayload(const SetpointRec &s);
    static QByteArray eventPayload(const EventRec &e);
    static QByteArray relayPayload(const RelayRec &r);
    static QByteArray wfSourcePayload(const WfSourceRec &w);
    static QByteArray namePayload(quint16 key1, quint16 key2, const QString &name);

    const QByteArray &data() const { return m_data; }
    int size() const { return m_data.size(); }

private:
    QByteArray m_data;
};

} // namespace KaSimCfg
