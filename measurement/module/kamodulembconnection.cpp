/*
 * Talks Modbus TCP to one measurement module through libmodbus and turns its register blocks and
 * mailbox commands into typed results. Every register exchange runs under m_mutex, while the small
 * m_socketLock guards only the socket number and the abandoned flag, so another thread can shut
 * the socket down while an exchange holds the mutex. Plain blocks come from input registers via
 * readBlock, and waveform windows via readWfWindow, which writes a selection and reads the window
 * in one request; KaModuleMbBlocks decodes both. Commands go through execCmd, which builds a
 * mailbox request, sends it in one write-and-read, and checks the answer against the command and
 * its sequence number. A failed exchange marks the connection failed, and every later request
 * returns the stored error until the next open.
 */
#include "measurement/module/kamodulembconnection.h"

#include "measurement/config/kaconfig.h"
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/module/kadouttypestate.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kambbyteimage.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamodulembblocks.h"
#include "measurement/module/kamodulembmailbox.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/kamoduletypeinfo.h"
#include "measurement/module/katimeclockid.h"
#include "measurement/module/kawfchdatablock.h"
#include "measurement/module/kawfinfo.h"
#include "measurement/module/modbuslogging.h"

#include <modbus/modbus.h>

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QVector>

#include <cerrno>

#include <sys/socket.h>

namespace TkMeas {

namespace {

using Blocks = KaModuleMbBlocks;
using Mailbox = KaModuleMbMailbox;

// Register numbers start at 1, so a span may run up to register 65536 (wire address 0xFFFF) and no
// further. For example, reg 65536 with count 1 passes (65535 + 1 = 65536), but count 2 fails; reg
// 0 and count 0 are both refused.
bool validSpan(int reg, int count, int maxCount)
{
    return reg >= 1 && count >= 1 && count <= maxCount && reg - 1 + count <= 0x10000;
}

} // namespace

// Deleter that lets a unique_ptr own a libmodbus context, so every early return in open frees the
// context it created.
void KaModuleMbConnection::ContextFree::operator()(_modbus *ctx) const
{
    modbus_free(ctx);
}

KaModuleMbConnection::KaModuleMbConnection() = default;

KaModuleMbConnection::~KaModuleMbConnection()
{
    // close abandons first, so a thread still blocked in an exchange wakes instead of keeping the
    // destructor waiting until its time-out.
    close();
}

// Any earlier connection is closed before the new one is tried. On every failure path err is set
// and the object stays closed, because m_ctx and m_connected are assigned only after the connect
// succeeds.
void KaModuleMbConnection::open(const KaModuleMbConParams &params, TkError &err)
{
    QMutexLocker lock(&m_mutex);
    closeLocked();
    {
        // An abandon before this open was meant for the connection it replaces.
        const std::lock_guard<std::mutex> socket(m_socketLock);
        m_abandoned = false;
    }

    const QByteArray node = params.host.toLocal8Bit();
    const QByteArray service = QByteArray::number(params.port);
    std::unique_ptr<_modbus, ContextFree> ctx(
            modbus_new_tcp_pi(node.constData(), service.constData()));
    if (!ctx) {
        qCWarning(lcModbus) << "invalid connection parameters" << params.host << params.port;
        err = KaErrors::invalidConnectionParams();
        return;
    }
    // A stored time-out of 0 or less would mean "no wait" to libmodbus.
    const int timeoutMs
            = params.timeoutMs > 0 ? params.timeoutMs : KaModuleMbConParams::defaultTimeoutMs;
    // The time-out is split into seconds and microseconds; 2500 ms, for example, becomes 2 s and
    // 500000 µs.
    if (modbus_set_response_timeout(ctx.get(), uint32_t(timeoutMs / 1000),
                                    uint32_t(timeoutMs % 1000) * 1000)
        != 0) {
        err = KaErrors::invalidConnectionParams();
        return;
    }
    if (modbus_connect(ctx.get()) != 0) {
        qCDebug(lcModbus).nospace().noquote() << "cannot connect to " << params.host << ':'
                                              << params.port << ": " << modbus_strerror(errno);
        err = KaErrors::cannotSetupConnection();
        return;
    }
    qCDebug(lcModbus).nospace().noquote() << "connected to " << params.host << ':' << params.port;
    {
        const std::lock_guard<std::mutex> socket(m_socketLock);
        // The socket is published under m_socketLock so that abandon, called from another thread
        // without the mutex, can shut it down.
        m_socket = modbus_get_socket(ctx.get());
        // Abandoned while it connected: what follows fails at once.
        if (m_abandoned && m_socket >= 0)
            ::shutdown(m_socket, SHUT_RDWR);
    }
    // All connection state is committed together, and the failed flag and stored error are
    // cleared, so the new connection starts clean.
    m_ctx = std::move(ctx);
    m_host = params.host;
    m_port = params.port;
    m_timeoutMs = timeoutMs;
    m_failed = false;
    m_lostError = TkError();
    m_connected = true;
}

void KaModuleMbConnection::close()
{
    // An exchange in flight holds the mutex until its answer or its time-out.
    abandon();
    QMutexLocker lock(&m_mutex);
    closeLocked();
    const std::lock_guard<std::mutex> socket(m_socketLock);
    m_abandoned = false;
}

// Needs only m_socketLock, so it works while another thread holds m_mutex in an exchange. With no
// socket yet, only the flag is set; open checks it once it has connected. lostError and
// writeAndRead read the flag later.
void KaModuleMbConnection::abandon()
{
    const std::lock_guard<std::mutex> socket(m_socketLock);
    m_abandoned = true;
    // The thread in the exchange wakes to the end of the stream; freeing the
    // context under it would be a use after free.
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_RDWR);
}

// Caller holds m_mutex. Does nothing when not connected; otherwise it frees the context and clears
// the failed state.
void KaModuleMbConnection::closeLocked()
{
    if (!m_connected)
        return;
    qCDebug(lcModbus).nospace().noquote()
            << "closing the connection to " << m_host << ':' << m_port;
    {
        // Not shut down any more once closed: the number may be reused.
        const std::lock_guard<std::mutex> socket(m_socketLock);
        m_socket = -1;
    }
    modbus_close(m_ctx.get());
    m_ctx.reset();
    m_failed = false;
    m_lostError = TkError();
    m_connected = false;
}

bool KaModuleMbConnection::isConnected() const
{
    QMutexLocker lock(&m_mutex);
    return m_connected;
}

bool KaModuleMbConnection::isFailed() const
{
    QMutexLocker lock(&m_mutex);
    return m_failed;
}

QString KaModuleMbConnection::host() const
{
    QMutexLocker lock(&m_mutex);
    return m_host;
}

int KaModuleMbConnection::port() const
{
    QMutexLocker lock(&m_mutex);
    return m_port;
}

int KaModuleMbConnection::timeoutMs() const
{
    QMutexLocker lock(&m_mutex);
    return m_timeoutMs;
}

// Caller holds m_mutex. Leaves err untouched on an open connection that has not failed. A failed
// connection reports the error stored when it was lost, or a generic connection-lost error if none
// was stored.
void KaModuleMbConnection::checkConnection(TkError &err) const
{
    if (!m_ctx)
        err = KaErrors::connectionNotOpened();
    else if (m_failed)
        err = m_lostError.isSuccess() ? KaErrors::connectionLost() : m_lostError;
}

// reg counts from 1 and goes out as reg - 1. Anything other than exactly count registers counts as
// a lost connection, and the connection stays failed until it is reopened.
void KaModuleMbConnection::readInputRegs(int reg, int count, quint16 *dst, TkError &err)
{
    QMutexLocker lock(&m_mutex);
    checkConnection(err);
    if (!err.isSuccess())
        return;
    if (!dst || !validSpan(reg, count, MODBUS_MAX_READ_REGISTERS)) {
        err = KaErrors::invalidConnectionParams();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    if (modbus_read_input_registers(m_ctx.get(), reg - 1, count, dst) != count) {
        // errno is saved at once, before the error is built and logged.
        const int errnum = errno;
        err = lostError(KaErrors::inputReadRequest(reg, count), clock.elapsed(), errnum);
        m_failed = true;
        return;
    }
    qCDebug(lcModbusWire).noquote() << "<- input" << modbusRegsText(reg, count, dst);
}

// Caller holds m_mutex. It returns NotSent when checks refuse the request and Failed only when the
// request went out but was not fully answered. writeAndRead relies on this distinction to ask for
// a device error only after a real failure.
KaModuleMbConnection::Exchange KaModuleMbConnection::writeReadLocked(int writeReg, int writeCount,
                                                                     const quint16 *src,
                                                                     int readReg, int readCount,
                                                                     quint16 *dst, TkError &err)
{
    checkConnection(err);
    if (!err.isSuccess())
        return Exchange::NotSent;
    if (!src || !dst || !validSpan(writeReg, writeCount, MODBUS_MAX_WR_WRITE_REGISTERS)
        || !validSpan(readReg, readCount, MODBUS_MAX_WR_READ_REGISTERS)) {
        err = KaErrors::invalidConnectionParams();
        return Exchange::NotSent;
    }
    qCDebug(lcModbusWire).noquote() << "-> holding" << modbusRegsText(writeReg, writeCount, src);
    QElapsedTimer clock;
    clock.start();
    if (modbus_write_and_read_registers(m_ctx.get(), writeReg - 1, writeCount, src, readReg - 1,
                                        readCount, dst)
        == readCount) {
        qCDebug(lcModbusWire).noquote() << "<- holding" << modbusRegsText(readReg, readCount, dst);
        return Exchange::Done;
    }
    const int errnum = errno;
    err = lostError(KaErrors::exchangeRequest(writeReg, writeCount, readReg, readCount),
                    clock.elapsed(), errnum);
    m_failed = true;
    return Exchange::Failed;
}

// Caller holds m_mutex, since it stores m_lostError. An abandon is checked first, so errors caused
// by this side's own shutdown are not blamed on the module. A time-out is classed as no reply, and
// reset, broken pipe or abort as closed by the module.
TkError KaModuleMbConnection::lostError(const QString &request, qint64 elapsedMs, int errnum)
{
    bool abandoned = false;
    {
        const std::lock_guard<std::mutex> socket(m_socketLock);
        abandoned = m_abandoned;
    }
    KaErrors::LostCause cause = KaErrors::LostCause::Other;
    if (abandoned)
        cause = KaErrors::LostCause::Abandoned;
    else if (errnum == ETIMEDOUT)
        cause = KaErrors::LostCause::NoReply;
    else if (errnum == ECONNRESET || errnum == EPIPE || errnum == ECONNABORTED)
        cause = KaErrors::LostCause::ClosedByModule;
    const TkError err = KaErrors::connectionLost(request, cause, m_timeoutMs, elapsedMs,
                                                 QString::fromLocal8Bit(modbus_strerror(errnum)));
    // What a later request on this connection fails with.
    m_lostError = err;
    // Given up on this side is no fault of the module's.
    if (abandoned)
        qCDebug(lcModbus).nospace().noquote() << m_host << ':' << m_port << ": " << err.text();
    else
        qCWarning(lcModbus).nospace().noquote() << m_host << ':' << m_port << ": " << err.text();
    return err;
}

void KaModuleMbConnection::writeReadRegs(int writeReg, int writeCount, const quint16 *src,
                                         int readReg, int readCount, quint16 *dst, TkError &err)
{
    QMutexLocker lock(&m_mutex);
    writeReadLocked(writeReg, writeCount, src, readReg, readCount, dst, err);
}

// Write-and-read plus, after a failed exchange, one direct read of the module's device error
// register. checkConnection is bypassed for that read because the connection is already marked
// failed. A nonzero code replaces err for this call only: m_failed and m_lostError stay set, so
// later calls still fail as lost.
void KaModuleMbConnection::writeAndRead(int writeReg, int writeCount, const quint16 *src,
                                        int readReg, int readCount, quint16 *dst, TkError &err)
{
    QMutexLocker lock(&m_mutex);
    if (writeReadLocked(writeReg, writeCount, src, readReg, readCount, dst, err)
        != Exchange::Failed)
        return;
    {
        // Nothing more goes over a connection given up on.
        const std::lock_guard<std::mutex> socket(m_socketLock);
        if (m_abandoned)
            return;
    }
    // The module may have refused the exchange with a reason of its own.
    quint16 code = 0;
    // Reads register 98 at wire address 97. If this read fails too, or the code is 0, the
    // lost-connection error stands.
    if (modbus_read_input_registers(m_ctx.get(), Blocks::devErrorReg - 1, 1, &code) == 1
        && code != 0) {
        qCDebug(lcModbus) << "module refused the exchange with device error" << code;
        err = KaErrors::deviceError(code);
    }
}

// Sequence numbers are 16 bits and wrap from 65535 to 0. Called with an error already held, it
// only lets the connection check replace that error. An oversized payload is refused before
// sending and does not mark the connection failed. response is written only on full success.
void KaModuleMbConnection::execCmd(quint16 cmd, const QByteArray &payload, QByteArray &response,
                                   TkError &err)
{
    // Every command takes the next number, also one that is not sent.
    quint16 seq;
    {
        QMutexLocker lock(&m_mutex);
        seq = ++m_seq;
    }
    if (!err.isSuccess()) {
        QMutexLocker lock(&m_mutex);
        checkConnection(err);
        return;
    }
    if (payload.size() > Mailbox::maxPayloadSize) {
        err = KaErrors::reqDataTooLarge(payload.size(), Mailbox::maxPayloadSize);
        return;
    }
    const QVector<quint16> request
            = KaMbByteImage::toRegisters(Mailbox::buildRequest(cmd, seq, payload));
    QVector<quint16> regs(Mailbox::responseRegs, 0);
    // The number of request registers follows the payload size. The whole response area is read
    // back, and checkResponse later extracts the data.
    writeAndRead(Mailbox::requestReg, Mailbox::requestRegs(payload.size()), request.constData(),
                 Mailbox::responseReg, Mailbox::responseRegs, regs.data(), err);
    if (!err.isSuccess())
        return;
    QByteArray data;
    err = Mailbox::checkResponse(KaMbByteImage::fromRegisters(regs.constData(), regs.size()), cmd,
                                 seq, data);
    if (err.isSuccess())
        response = data;
}

void KaModuleMbConnection::setAcqChFlagState(const KaAcqChSetFlagReqData &req, TkError &err)
{
    QByteArray response;
    execCmd(Mailbox::cmdSetAcqChFlag, Mailbox::setAcqChFlagPayload(req), response, err);
}

void KaModuleMbConnection::wfManualRequest(const KaWfReqData &req, quint16 &wfId, TkError &err)
{
    QByteArray response;
    execCmd(Mailbox::cmdWfManualRequest, Mailbox::wfRequestPayload(req), response, err);
    if (err.isSuccess())
        err = Mailbox::parseWfId(response, wfId);
}

void KaModuleMbConnection::doutReset(const KaDoutResetReqData &req, TkError &err)
{
    QByteArray response;
    execCmd(Mailbox::cmdDoutReset, Mailbox::doutResetPayload(req), response, err);
}

void KaModuleMbConnection::doutManualChange(const KaDoutManualChangeReqData &req, TkError &err)
{
    QByteArray response;
    execCmd(Mailbox::cmdDoutManualChange, Mailbox::doutManualChangePayload(req), response, err);
}

// First asks for the total size, then fetches chunks of at most maxResponseData bytes at
// increasing offsets. For example, a size 2.5 times that limit takes two full chunks and one half
// chunk. A size of 0 yields empty data. After a failure, data holds the chunks received before it.
void KaModuleMbConnection::readConfigData(QByteArray &data, TkError &err)
{
    QByteArray response;
    execCmd(Mailbox::cmdConfigSize, QByteArray(), response, err);
    if (!err.isSuccess())
        return;
    quint32 size = 0;
    err = Mailbox::parseConfigSize(response, size);
    if (!err.isSuccess())
        return;
    // Cleared only once the size is known, so an error before this point leaves the caller's data
    // as it was.
    data.clear();
    data.reserve(int(size));
    // size is capped far below 2^32, so offset + chunk cannot wrap.
    for (quint32 offset = 0; offset < size && err.isSuccess();) {
        const quint32 count = std::min<quint32>(Mailbox::maxResponseData, size - offset);
        QByteArray chunk;
        execCmd(Mailbox::cmdConfigChunk, Mailbox::configChunkPayload(offset, count), chunk, err);
        if (!err.isSuccess())
            break;
        // A chunk of another length would shift every record after it.
        if (quint32(chunk.size()) != count) {
            err = KaErrors::invalidCfgBlockDataSize();
            break;
        }
        data.append(chunk);
        offset += count;
    }
}

// The raw configuration bytes are parsed into config only if every chunk arrived.
void KaModuleMbConnection::readConfig(KaModuleConfig &config, TkError &err)
{
    QByteArray data;
    readConfigData(data, err);
    if (err.isSuccess())
        KaConfig::parseConfigBlocks(data, &config, err);
}

void KaModuleMbConnection::readIfaceSettings(KaModuleIfaceSettings &settings, TkError &err)
{
    // The request payload is a single 32-bit value of 1 at byte 0.
    QByteArray payload(4, '\0');
    KaMbByteImage::putU32(payload, 0, 1);
    QByteArray response;
    execCmd(Mailbox::cmdReadIfaceSettings, payload, response, err);
    if (err.isSuccess())
        err = Mailbox::parseIfaceSettings(response, settings);
}

// Three commands run in order (write, store, apply), each only if the one before it succeeded, so
// a failure stops the sequence where it occurred.
void KaModuleMbConnection::writeIfaceSettings(const KaModuleIfaceSettings &settings, TkError &err)
{
    QByteArray response;
    execCmd(Mailbox::cmdWriteIfaceSettings, Mailbox::ifaceSettingsBlock(settings), response, err);
    if (err.isSuccess())
        execCmd(Mailbox::cmdStoreIfaceSettings, QByteArray(), response, err);
    if (err.isSuccess())
        execCmd(Mailbox::cmdApplyIfaceSettings, QByteArray(), response, err);
}

// Returns an empty array on any error. With count 0 after a held error, readInputRegs still runs,
// so its connection check can replace the held error.
QByteArray KaModuleMbConnection::readBlock(int reg, int count, TkError &err)
{
    // With an error held only the connection check runs: nothing is sized.
    const int n = err.isSuccess() ? count : 0;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // The registers as they lie in memory already are the block's byte
    // image: read into it, with no second buffer per exchange.
    QByteArray image(2 * n, Qt::Uninitialized);
    readInputRegs(reg, n, reinterpret_cast<quint16 *>(image.data()), err);
    return err.isSuccess() ? image : QByteArray();
#else
    // On a big-endian host, registers are read into their own buffer and converted to the byte
    // image.
    QVector<quint16> regs(n, 0);
    readInputRegs(reg, n, regs.data(), err);
    if (!err.isSuccess())
        return QByteArray();
    return KaMbByteImage::fromRegisters(regs.constData(), regs.size());
#endif
}

// The selection goes to wfSelectReg and the window is read in the same Modbus request, so the
// window answered matches that selection. Returns an empty array on error.
QByteArray KaModuleMbConnection::readWfWindow(const QByteArray &selection, int reg, int count,
                                              TkError &err)
{
    const QVector<quint16> select = KaMbByteImage::toRegisters(selection);
    // With an error held only the connection check runs: nothing is sized.
    const int n = err.isSuccess() ? count : 0;
    QVector<quint16> regs(n, 0);
    writeAndRead(Blocks::wfSelectReg, select.size(), select.constData(), reg, n, regs.data(), err);
    if (!err.isSuccess())
        return QByteArray();
    return KaMbByteImage::fromRegisters(regs.constData(), regs.size());
}

std::unique_ptr<KaModuleInfo> KaModuleMbConnection::readModuleInfo(TkError &err)
{
    // Once readBlock succeeds, the block has the full 96 registers, which is why parseIdentity's
    // length check is not consulted here.
    const QByteArray block = readBlock(Blocks::identityReg, Blocks::identityRegs, err);
    if (!err.isSuccess())
        return nullptr;
    Blocks::Identity id;
    Blocks::parseIdentity(block, id);
    const KaModuleTypeInfo *type = KaModuleTypeInfo::fromHwIds(
            id.devtypeId, id.devmodId, id.brdtypeId, id.devrev, id.systemId);
    QString clock;
    // A temporary KaModuleInfo without a clock is built only to test the MCU version. The clock id
    // is read only for version 10 or later; otherwise the clock text stays empty.
    if (KaModuleInfo(type, id.serial, id.mcuVer, QString()).isMcuVerAtLeast10()) {
        const std::unique_ptr<KaTimeClockId> clockId = readTimeClockId(err);
        if (clockId)
            clock = clockId->text();
    }
    return std::make_unique<KaModuleInfo>(type, id.serial, id.mcuVer, clock);
}

std::unique_ptr<KaModuleState> KaModuleMbConnection::readModuleState(const KaModuleInfo &moduleInfo,
                                                                     TkError &err)
{
    const QByteArray block = readBlock(Blocks::stateReg, Blocks::stateRegs, err);
    if (!err.isSuccess())
        return nullptr;
    auto state = std::make_unique<KaModuleState>();
    // The two MCU-version flags select how parseModuleState lays out the block.
    Blocks::parseModuleState(block, moduleInfo.isMcuVerAtLeast10(), moduleInfo.isMcuVerAtLeast13(),
                             *state);
    return state;
}

std::unique_ptr<KaTimeClockId> KaModuleMbConnection::readTimeClockId(TkError &err)
{
    const QByteArray block = readBlock(Blocks::clockIdReg, Blocks::clockIdRegs, err);
    if (!err.isSuccess())
        return nullptr;
    return std::make_unique<KaTimeClockId>(block);
}

std::unique_ptr<KaModuleDiagnostic> KaModuleMbConnection::readDiagnostic(TkError &err)
{
    const QByteArray block = readBlock(Blocks::diagReg, Blocks::diagRegs, err);
    if (!err.isSuccess())
        return nullptr;
    auto diagnostic = std::make_unique<KaModuleDiagnostic>();
    Blocks::parseDiagnostic(block, *diagnostic);
    return diagnostic;
}

std::unique_ptr<KaDoutTypeState>
KaModuleMbConnection::readDoutTypeState(const KaDoutChannelType &relayType, TkError &err)
{
    // The relay type is recognised by the address of the shared LP or HP object, not by value. Any
    // other type returns null and leaves err untouched.
    int reg = 0;
    if (&relayType == &KaDoutChannelTypes::relayLP())
        reg = Blocks::doutLpReg;
    else if (&relayType == &KaDoutChannelTypes::relayHP())
        reg = Blocks::doutHpReg;
    else
        return nullptr;
    const QByteArray block = readBlock(reg, Blocks::doutRegs, err);
    if (!err.isSuccess())
        return nullptr;
    auto state = std::make_unique<KaDoutTypeState>(&relayType);
    Blocks::parseDoutTypeState(block, &relayType, *state);
    return state;
}

std::unique_ptr<KaAcqChannelState> KaModuleMbConnection::readAcqChState(int ch, TkError &err)
{
    // Channel 3, for example, reads from register 4096 + 3 * 1024 = 7168.
    const bool valid = ch >= 0 && ch <= Blocks::maxAcqChannel;
    if (err.isSuccess() && !valid)
        err = KaErrors::reqChannelInvalid(ch, Blocks::maxAcqChannel);
    // The register of a channel that is not one would overflow.
    const QByteArray block
            = readBlock(valid ? Blocks::acqChReg(ch) : Blocks::acqChReg(0), Blocks::acqChRegs, err);
    if (!err.isSuccess())
        return nullptr;
    auto state = std::make_unique<KaAcqChannelState>();
    Blocks::parseAcqChState(ch, block, *state);
    return state;
}

std::unique_ptr<KaWfInfo> KaModuleMbConnection::readWfInfo(const KaModuleInfo &moduleInfo,
                                                           quint16 wfId, TkError &err)
{
    // Waveform info is selected with channel 0 and offset 0.
    const QByteArray block = readWfWindow(Blocks::wfSelection(wfId, 0, 0), Blocks::wfInfoReg,
                                          Blocks::wfInfoRegs, err);
    if (!err.isSuccess())
        return nullptr;
    auto info = std::make_unique<KaWfInfo>();
    Blocks::parseWfInfo(block, moduleInfo.isMcuVerAtLeast13(), *info);
    return info;
}

std::unique_ptr<KaWfChInfo> KaModuleMbConnection::readWfChInfo(quint16 wfId, quint16 ch,
                                                               TkError &err)
{
    // Channel info is selected with offset 0. Its 124 registers are read back in the same
    // exchange.
    const QByteArray block = readWfWindow(Blocks::wfSelection(wfId, ch, 0), Blocks::wfChInfoReg,
                                          Blocks::wfChInfoRegs, err);
    if (!err.isSuccess())
        return nullptr;
    auto info = std::make_unique<KaWfChInfo>();
    Blocks::parseWfChInfo(block, *info);
    return info;
}

std::unique_ptr<KaWfChDataBlock> KaModuleMbConnection::readWfChData(quint16 wfId, quint16 ch,
                                                                    quint32 offset, int samples,
                                                                    TkError &err)
{
    // Refused here: libmodbus would fail the oversized request and the
    // connection would look lost.
    if (err.isSuccess() && (samples < 1 || samples > Blocks::maxWfSamplesPerRead))
        err = KaErrors::reqSampleCountInvalid(samples, Blocks::maxWfSamplesPerRead);
    // A refused count sizes nothing (2 * samples may not even fit an int).
    const QByteArray block
            = readWfWindow(Blocks::wfSelection(wfId, ch, offset), Blocks::wfSamplesReg,
                           err.isSuccess() ? 2 * samples : 0, err);
    if (!err.isSuccess())
        return nullptr;
    // The block records the waveform, channel and offset it was read from, alongside the decoded
    // samples.
    auto data = std::make_unique<KaWfChDataBlock>();
    data->wfId = wfId;
    data->channel = ch;
    data->offset = offset;
    Blocks::parseWfSamples(block, samples, data->samples);
    return data;
}

// Decodes a time stamp that starts at byte 0 of the given block.
void KaModuleMbConnection::parseTimeStamp(const QByteArray &block, KaTimeStamp &timeStamp)
{
    Blocks::parseTimeStamp(block, 0, timeStamp);
}

// Passes straight to the block decoder, which takes at most ten measurement entries.
void KaModuleMbConnection::parseAcqChState(int ch, const QByteArray &block,
                                           KaAcqChannelState &state)
{
    Blocks::parseAcqChState(ch, block, state);
}

} // namespace TkMeas
