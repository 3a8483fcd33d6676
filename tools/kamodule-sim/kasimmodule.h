#pragma once

#include "tools/kamodule-sim/kasimblocks.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <mutex>

struct KaSimModuleOptions
{
    QString family = QStringLiteral("tessal"); // tessal | nola
    QString kind = QStringLiteral("ACIN"); // ACIN | PXIN | OUTK | HUBX
    QString fwVer = QStringLiteral("0.0.13");
    QString serial = QStringLiteral("SIM000001");
    QByteArray clockId = QByteArray::fromHex("0011223344556677");
    QString instanceName = QStringLiteral("kamodule-sim");
    quint16 configId = 1;
    // Waveform signal: DC + amplitude * sin(2 pi f t + phase) + noise (volts).
    double wfFreq = 1000;
    double wfAmplitude = 1;
    double wfDc = 0;
    double wfNoise = 0;
    double wfPhaseDeg = 0;
    quint32 wfSamples = 4096;
    // How long a recorded waveform is announced in the state block.
    int wfAnnounceMs = 2000;
    // A recorded waveform is announced only once its frame is over (its
    // samples at the ADC rate after it was recorded), as a module that
    // records in real time does; otherwise at once.
    bool wfAnnounceWhenRecorded = false;
    // Acquisition channels the configuration disables (bit n: channel n).
    quint32 disabledChannels = 0;
    // 0: the livebit flips on every read of the state block; otherwise it
    // flips every that many ms of the module's clock, read or not, as a
    // module's firmware does.
    int livebitPeriodMs = 0;
};

// Injected faults; every field off by default. Changed at run time through
// the control socket and set up front from the command line.
struct KaSimFaults
{
    bool livebitStopped = false;
    bool dropNext = false; // close the connection on the next request, no reply
    int delayMs = 0; // delay before every reply
    bool holdReplies = false; // keep every request unanswered, the connection open
    bool wrongSeq = false; // mailbox echoes sequence number - 1
    int statusError = 0; // mailbox status 3 with this device error code
    int statusInvalid = 0; // mailbox status other than 2 and 3
    int mbException = 0; // mailbox exchange fails (Modbus exception), register 98 = code
    int dataLen = -1; // mailbox data length field override
    bool chunkShort = false; // configuration chunks one byte shorter than asked
    qint64 configSize = -1; // size reported by 0x1000
    int sizeRespLen = -1; // data bytes of the 0x1000 response
    bool noConfig = false; // 0x1000 answers with no data
    int ifaceRespLen = -1; // data bytes of the 0x1040 response
    int wfIdCount = -1; // count field of the new-waveform id list
    int measCount = -1; // count field of every channel's measurement list
    int wfSamplesOverride = -1; // samples per channel announced in the information window
    int wfInfoFail = 0; // the next N information-window reads fail with device error 11
    int wfRefuse = 0; // the next N waveform requests (0x0200) are refused ...
    int wfRefuseCode = 0; // ... with this device error code
};

// Result of one Modbus request against the register map.
struct KaSimAccess
{
    int exception = 0; // Modbus exception code, 0 for a normal reply
    QVector<quint16> regs;
};

// The simulated module: its register map, its state and its commands. All
// public operations are thread-safe; connection threads and the control
// socket share one object.
class KaSimModule
{
public:
    struct Hardware
    {
        quint16 systemId = 0, devTypeId = 0;
        quint8 devModId = 0, devRev = 0, brdTypeId = 0;
        int channels = 0, dins = 0, relaysLp = 0, relaysHp = 0;
        double adcFreq = 0;
    };

    explicit KaSimModule(const KaSimModuleOptions &opts);

    static bool hardwareFor(const QString &family, const QString &kind, Hardware *hw);

    // Wire addresses (register number - 1).
    KaSimAccess readInputRegisters(int addr, int count);
    KaSimAccess writeAndRead(int writeAddr, const QVector<quint16> &values, int readAddr,
                             int readCount);

    KaSimFaults faults() const;
    void setFaults(const KaSimFaults &f);
    void clearFaults();
    // Whether a drop-next fault is set, clearing it: one connection takes it.
    // Called for every request as it arrives, before any delay, and so
    // also counts the requests received.
    bool takeDropNext();
    int requestsReceived() const;
    // Freezes or releases the livebit; the journal notes it among the
    // requests, so that a test tells the state reads before from those after.
    void setLivebitStopped(bool stopped);
    // Control-line commands that change the module, not its faults.
    void setConfigId(quint16 id);
    void addDiagnosticCode(quint8 code);
    void clearDiagnosticCodes();

    QByteArray configData() const;
    quint16 configId() const;
    bool channelFlag(int ch, int flagId) const;
    KaSimRelayState relayState(bool highPower, int index) const;
    KaSimIfaceSettings ifaceSettings() const;
    // Records a frame of every channel as one of the module's events does;
    // its id.
    quint16 recordEventWaveform();
    // Raw sample words as served in the samples window (bit 0: sync mark).
    static QVector<qint32> samples(const KaSimModuleOptions &o, double fs, int ch, quint32 first,
                                   int count, quint16 wfId);
    static constexpr float sampleScale = 1e-6f;

    // A journal of the requests served, in order, for tests that check what
    // reached the module: "read R" (input registers from register R), "cmd C"
    // (a mailbox command, C in hexadecimal) and "window R" (a waveform window);
    // and "livebit stop" or "livebit run" where the livebit was frozen or
    // released.
    void setJournalEnabled(bool enabled);
    QStringList takeJournal();
    // The same, each entry with when it was served (microseconds since the
    // module started).
    struct JournalEntry
    {
        qint64 us;
        QString entry;
    };
    QList<JournalEntry> takeTimedJournal();
    // When the module started, in ms on the monotonic clock that
    // QElapsedTimer reads: a journal time us is at startedAtMs() + us / 1000.
    qint64 startedAtMs() const { return m_clock.msecsSinceReference(); }
    // The sequence number of the last mailbox request served (0 before any).
    quint16 lastMailboxSeq() const;

    const Hardware &hardware() const { return m_hw; }
    const KaSimModuleOptions &options() const { return m_opts; }

private:
    struct Waveform
    {
        quint16 source = 0;
        quint32 chMask = 0;
        quint32 samples = 0;
        // From when the state block lists it.
        qint64 announcedMs = 0;
        KaSimTimeStamp time;
    };
    struct Channel
    {
        bool bypass = false, alarmInhibit = false, tripMultiply = false;
        // The measurements the configuration gives the channel, in order.
        QList<quint16> measTypes;
    };

    // Event records the configuration holds (and the state block reports).
    int eventCount() const;
    KaSimTimeStamp nowStamp() const;
    QByteArray buildConfig() const;
    QByteArray registerBlock(int reg);
    QByteArray moduleStateBlock();
    QByteArray acqChannelBlock(int ch) const;
    KaSimAcqChannelData channelData(int ch) const;
    QVector<KaSimRelayState> relayBlock(bool hp) const;
    KaSimAccess mailbox(const QByteArray &request);
    KaSimMailboxResponse runCommand(quint16 cmd, const QByteArray &payload);
    KaSimAccess waveformWindow(const KaSimImage &select, int readReg, int readCount);
    quint16 recordWaveform(quint16 source, quint32 chMask, quint32 samples);

    void journal(const QString &entry);

    mutable std::mutex m_mutex;
    KaSimModuleOptions m_opts;
    quint16 m_lastMailboxSeq = 0;
    int m_requestsReceived = 0;
    bool m_journalEnabled = false;
    QStringList m_journal;
    QList<qint64> m_journalTimes;
    Hardware m_hw;
    // Firmware 0.0.10 and later / 0.0.13 and later.
    bool m_fw10 = false;
    bool m_fw13 = false;
    KaSimFaults m_faults;
    QElapsedTimer m_clock;
    qint64 m_startSecs = 0;
    bool m_livebit = false;
    quint16 m_configId = 1;
    QByteArray m_config;
    QVector<Channel> m_channels;
    QVector<KaSimRelayState> m_lp, m_hp;
    QList<quint8> m_diagCodes;
    QMap<quint16, Waveform> m_waveforms;
    // The ids of m_waveforms, newest first: the order the state block lists
    // them in, which ids that wrap around do not keep.
    QList<quint16> m_wfOrder;
    quint16 m_nextWfId = 1;
    quint16 m_lastDevError = 0;
    KaSimIfaceSettings m_iface, m_ifacePending;
    int m_ifaceStage = 0;
};
