#pragma once

#include "tools/kamodule-sim/kasimimage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

// Register numbers of the module's map (the wire address is one less).
namespace KaSimRegs {
constexpr int identity = 1;
constexpr int identityCount = 96;
constexpr int deviceError = 98;
constexpr int clockId = 256;
constexpr int clockIdCount = 4;
constexpr int moduleState = 1024;
constexpr int moduleStateCount = 118;
constexpr int relaysLp = 1280;
constexpr int relaysHp = 1344;
constexpr int relaysCount = 64;
constexpr int diagnostics = 3584;
constexpr int diagnosticsCount = 96;
constexpr int acqChannel0 = 4096;
constexpr int acqChannelStep = 1024;
constexpr int acqChannelCount = 120;
constexpr int wfSelect = 0xF00C;
constexpr int wfSamples = 0xF010;
constexpr int wfInfo = 0xF100;
constexpr int wfInfoCount = 48;
constexpr int wfChHeader = 0xF200;
constexpr int wfChHeaderCount = 124;
constexpr int mailboxRequest = 0xFE00;
constexpr int mailboxResponse = 0xFE80;
constexpr int mailboxResponseCount = 118;
constexpr int maxSamplesPerRead = 62;
} // namespace KaSimRegs

constexpr quint32 kaSimMailboxSignature = 0x4B41434D;
constexpr int kaSimMailboxHeader = 16;
constexpr int kaSimMailboxMaxData = 220;

struct KaSimIdentity
{
    QString serial;
    QString fwVer;
    quint16 systemId = 0;
    quint16 devTypeId = 0;
    quint8 devModId = 0;
    quint8 devRev = 0;
    quint8 brdTypeId = 0;
};

struct KaSimTimeStamp
{
    quint16 flags = 0;
    quint64 seconds = 0; // 48 bits used
    quint32 nanoseconds = 0;
    quint16 aux = 0;
    quint16 utcOffset = 0;
    QByteArray clockId; // 8 bytes
};

struct KaSimModuleStateData
{
    bool livebit = false;
    bool fault = false;
    bool warning = false;
    quint16 configId = 0;
    QList<quint16> wfIds; // the count field is wfIds.size() unless wfCount >= 0
    int wfCount = -1;
    KaSimTimeStamp time;
    bool ext = false; // firmware 0.0.13 values
    float freqDeviationPpm = 0;
    quint32 masterTimeSec = 0;
    quint32 extValue3 = 0;
    QVector<int> dinStates; // up to 64 tri-states; empty: none written
    QVector<int> eventStates; // up to 64 tri-states
};

struct KaSimRelayState
{
    int fault = 0;
    int electrical = 0;
    int logical = 0;
    int ctlEvent = 0;
    int rstEvent = 0;
};

struct KaSimAdcEntry
{
    int channel = 0;
    bool flag1 = false;
    bool flag2 = false;
    float value = 0;
};

struct KaSimMeasEntry
{
    quint16 typeCode = 0;
    int failure = 0;
    int alert = 0;
    int danger = 0;
    bool baselineValid = false;
    bool flagBit9 = false;
    float value = 0;
    quint16 fullScale = 0; // 0..65535 for 0..100 %
    quint16 baseline = 0;
};

struct KaSimAcqChannelData
{
    quint16 status = 0;
    bool bypass = false;
    bool alarmInhibit = false;
    bool alarmInhibitFixed = false;
    bool tripMultiply = false;
    bool tripMultiplyFixed = false;
    QList<KaSimMeasEntry> meas;
    int measCount = -1; // count field override; -1: meas.size()
};

struct KaSimWfInfoData
{
    quint16 id = 0;
    quint16 sourceNum = 0;
    double freq = 0;
    bool ext = false; // f64 frequency and time stamp (0.0.13)
    KaSimTimeStamp time;
    quint16 value64 = 0;
    quint16 value66 = 0;
    quint32 chMask = 0;
    quint32 samplesPerCh = 0;
    quint32 stampToEndMs = 0;
};

struct KaSimWfChHeaderData
{
    quint16 wfId = 0;
    quint16 channel = 0;
    quint32 value4 = 0;
    float scale1 = 1, offset1 = 0, scale2 = 1, offset2 = 0;
    KaSimAcqChannelData chState;
};

struct KaSimIfaceSettings
{
    QString instanceName;
    quint32 ipAddr = 0xC0A80001;
    quint32 ipMask = 0xFFFFFF00;
    quint32 ipGate = 0;
    bool autoIp = false;
    quint16 mbPort = 502;
};

struct KaSimMailboxResponse
{
    quint16 status = 2;
    quint16 devError = 0;
    quint16 cmd = 0;
    quint16 seq = 0;
    QByteArray data;
    int dataLen = -1; // length field override; -1: data.size()
};

// Builders of the module's register blocks, as the module lays them out.
class KaSimBlocks
{
public:
    static QByteArray identity(const KaSimIdentity &id);
    static QByteArray timeStamp(const KaSimTimeStamp &ts);
    static QByteArray moduleState(const KaSimModuleStateData &st);
    static QByteArray relays(const QVector<KaSimRelayState> &outputs);
    static QByteArray diagnostics(const QList<quint8> &codes, const QList<KaSimAdcEntry> &adc);
    // size: 240 for the channel block, 200 inside the channel header window.
    static QByteArray acqChannel(const KaSimAcqChannelData &ch, int size = 240);
    static QByteArray wfInfo(const KaSimWfInfoData &wf);
    static QByteArray wfChHeader(const KaSimWfChHeaderData &h);
    static QByteArray ifaceSettings(const KaSimIfaceSettings &s);
    static KaSimIfaceSettings parseIfaceSettings(const QByteArray &block);
    static QByteArray mailboxResponse(const KaSimMailboxResponse &r);
    // A mailbox request image as a client writes it (header + payload).
    static QByteArray mailboxRequest(quint16 cmd, quint16 seq, const QByteArray &payload);
    // Tri-states into the 64-entry 2-bit array of the state block.
    static void putTriStates(KaSimImage &img, int base, const QVector<int> &states);
};
