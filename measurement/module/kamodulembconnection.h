#pragma once

#include "measurement/core/tkerror.h"
#include "measurement/module/kamodulembconparams.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <memory>
#include <mutex>

struct _modbus;

namespace TkMeas {

struct KaAcqChSetFlagReqData;
class KaAcqChannelState;
class KaDoutChannelType;
struct KaDoutManualChangeReqData;
struct KaDoutResetReqData;
class KaDoutTypeState;
class KaModuleConfig;
struct KaModuleDiagnostic;
struct KaModuleIfaceSettings;
class KaModuleInfo;
struct KaModuleState;
class KaTimeClockId;
class KaTimeStamp;
struct KaWfChDataBlock;
struct KaWfChInfo;
struct KaWfInfo;
struct KaWfReqData;

// One Modbus TCP connection to a module. Every call into libmodbus happens
// under the connection's own mutex; the caller (the module object) serialises
// whole operations, so commands and multi-step reads never interleave.
// Each operation does nothing but the connection check once err holds an
// error, so a sequence reports its first failure. Readers return a new record
// owned by the caller, or null when err holds an error.
class KaModuleMbConnection
{
public:
    KaModuleMbConnection();
    ~KaModuleMbConnection();
    KaModuleMbConnection(const KaModuleMbConnection &) = delete;
    KaModuleMbConnection &operator=(const KaModuleMbConnection &) = delete;

    void open(const KaModuleMbConParams &params, TkError &err);
    // Abandons an exchange in flight in another thread (see abandon()), so
    // that the close never waits for the module's answer.
    void close();
    // Ends the exchange that another thread has in flight at once, and fails
    // every later one until the connection is closed or opened again: the
    // socket is shut down, while the context stays with the thread that uses
    // it. Safe from any thread; nothing happens without a connection.
    void abandon();

    bool isConnected() const;
    bool isFailed() const;
    QString host() const;
    int port() const;
    int timeoutMs() const;

    // Register numbers count from 1; the wire address is one less.
    void readInputRegs(int reg, int count, quint16 *dst, TkError &err);
    void writeReadRegs(int writeReg, int writeCount, const quint16 *src, int readReg, int readCount,
                       quint16 *dst, TkError &err);
    // writeReadRegs, but a failed exchange reports the device error code of
    // register 98 when the module has set one.
    void writeAndRead(int writeReg, int writeCount, const quint16 *src, int readReg, int readCount,
                      quint16 *dst, TkError &err);

    // One mailbox command; on success response holds the response data.
    void execCmd(quint16 cmd, const QByteArray &payload, QByteArray &response, TkError &err);

    void setAcqChFlagState(const KaAcqChSetFlagReqData &req, TkError &err);
    void wfManualRequest(const KaWfReqData &req, quint16 &wfId, TkError &err);
    void doutReset(const KaDoutResetReqData &req, TkError &err);
    void doutManualChange(const KaDoutManualChangeReqData &req, TkError &err);
    // The whole configuration record sequence, read in chunks.
    void readConfigData(QByteArray &data, TkError &err);
    // readConfigData decoded into config, which already knows its module.
    void readConfig(KaModuleConfig &config, TkError &err);
    void readIfaceSettings(KaModuleIfaceSettings &settings, TkError &err);
    void writeIfaceSettings(const KaModuleIfaceSettings &settings, TkError &err);

    // The identity block, then the clock identity from firmware 0.0.10 on. A
    // failed clock read leaves err set and the clock id text empty, and the
    // identity is still returned.
    std::unique_ptr<KaModuleInfo> readModuleInfo(TkError &err);
    std::unique_ptr<KaTimeClockId> readTimeClockId(TkError &err);
    std::unique_ptr<KaModuleState> readModuleState(const KaModuleInfo &moduleInfo, TkError &err);
    std::unique_ptr<KaModuleDiagnostic> readDiagnostic(TkError &err);
    // Null without error for a relay type other than the two known ones.
    std::unique_ptr<KaDoutTypeState> readDoutTypeState(const KaDoutChannelType &relayType,
                                                       TkError &err);
    std::unique_ptr<KaAcqChannelState> readAcqChState(int ch, TkError &err);
    std::unique_ptr<KaWfInfo> readWfInfo(const KaModuleInfo &moduleInfo, quint16 wfId,
                                         TkError &err);
    std::unique_ptr<KaWfChInfo> readWfChInfo(quint16 wfId, quint16 ch, TkError &err);
    // At most KaModuleMbBlocks::maxWfSamplesPerRead samples per call.
    std::unique_ptr<KaWfChDataBlock> readWfChData(quint16 wfId, quint16 ch, quint32 offset,
                                                  int samples, TkError &err);

    static void parseTimeStamp(const QByteArray &block, KaTimeStamp &timeStamp);
    static void parseAcqChState(int ch, const QByteArray &block, KaAcqChannelState &state);

private:
    struct ContextFree
    {
        void operator()(_modbus *ctx) const;
    };

    void checkConnection(TkError &err) const;
    void closeLocked();
    // The error of an access that was sent and failed after elapsedMs with
    // errnum; logged with the request's name.
    TkError lostError(const QString &request, qint64 elapsedMs, int errnum);
    // How a write-and-read exchange ended: done, not sent (err already held
    // an error or the request was refused), or sent and failed.
    enum class Exchange { Done, NotSent, Failed };
    // One write-and-read exchange with the mutex held.
    Exchange writeReadLocked(int writeReg, int writeCount, const quint16 *src, int readReg,
                             int readCount, quint16 *dst, TkError &err);
    // Reads count registers from reg as a byte image.
    QByteArray readBlock(int reg, int count, TkError &err);
    // Writes the selection, reads a waveform window, as a byte image.
    QByteArray readWfWindow(const QByteArray &selection, int reg, int count, TkError &err);

    mutable QMutex m_mutex;
    QString m_host;
    int m_port = KaModuleMbConParams::defaultPort;
    int m_timeoutMs = KaModuleMbConParams::defaultTimeoutMs;
    bool m_failed = false;
    // Why the connection failed, once it has.
    TkError m_lostError;
    bool m_connected = false;
    quint16 m_seq = 0;
    std::unique_ptr<_modbus, ContextFree> m_ctx;
    // The socket of the open context and whether it was abandoned; taken
    // without m_mutex, which an exchange holds for up to the time-out, and
    // never held across a call into libmodbus.
    std::mutex m_socketLock;
    int m_socket = -1;
    bool m_abandoned = false;
};

} // namespace TkMeas
