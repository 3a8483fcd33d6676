/*
 * Drives one module over a Modbus connection behind the Device open/close protocol. It is built
 * from an IP-address reference, from an autodiscovery record with a network-service reference, or
 * from a record alone. These pick host, port and time-out at open, and after a successful open the
 * module's own identity replaces theirs. Each read or write takes m_exchangeLock and goes through
 * connection(), so exchanges run one at a time. m_recordLock guards the record and the opened
 * host, and m_identityLock guards the identity. isOpened, abandonExchanges and protClose reach the
 * connection through m_con without the exchange lock.
 */
#include "measurement/module/kamodule.h"

#include "measurement/config/kamoduleconfig.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceinterfaces.h"
#include "measurement/discovery/kanetautodiscoveryrecordinfo.h"
#include "measurement/module/kaacqchannelstate.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kadouttypestate.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamodulediagnostic.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamodulembconnection.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/kamoduletypeinfo.h"
#include "measurement/module/katimeclockid.h"
#include "measurement/module/kawfchdatablock.h"
#include "measurement/module/kawfchinfo.h"
#include "measurement/module/kawfinfo.h"

#include <QMutexLocker>

#include <mutex>

namespace TkMeas {

// The identity comes from the reference's info, which is dereferenced here. The reference is
// copied and no record is kept, so protOpen uses its address and time-out.
KaModule::KaModule(const KaDeviceRefIpAddr &ref)
    : Device(new KaModuleConfig, *ref.info(), DeviceInterfaces::ethernet())
    , m_ipRef(new KaDeviceRefIpAddr(ref))
{ }

// The identity is built from the record until an open reads the module's own. A clone of the
// record supplies host, port and later updates, and the reference supplies the time-out and
// instance name.
KaModule::KaModule(const KaNetAutodiscoveryRecordInfo &record, const KaDeviceRefNetSvc &ref)
    : Device(new KaModuleConfig, KaModuleInfo(record), DeviceInterfaces::ethernet())
    , m_netSvcRef(new KaDeviceRefNetSvc(ref))
    , m_netRecord(record.moduleClone())
{ }

// With no reference, opens use the record's host and port with the default time-out, and createRef
// builds a network-service reference from the record.
KaModule::KaModule(const KaNetAutodiscoveryRecordInfo &record)
    : Device(new KaModuleConfig, KaModuleInfo(record), DeviceInterfaces::ethernet())
    , m_netRecord(record.moduleClone())
{ }

// Closes only a connection that is still up; a module that was never opened has no m_mbCon.
KaModule::~KaModule()
{
    if (m_mbCon && m_mbCon->isConnected())
        m_mbCon->close();
}

// Goes through m_con rather than m_mbCon and takes no exchange lock, so it can answer while
// another thread holds that lock for an exchange.
bool KaModule::isOpened() const
{
    const KaModuleMbConnection *con = m_con.load();
    return con && con->isConnected();
}

// Takes no exchange lock either, so it can reach the connection while another thread is inside an
// exchange; before the first open it does nothing.
void KaModule::abandonExchanges()
{
    if (KaModuleMbConnection *con = m_con.load())
        con->abandon();
}

// Tries the IP reference first, then the network-service reference, then one built from the
// record's instance name with the default time-out. Each new reference carries the current
// identity.
DeviceRef *KaModule::createRef() const
{
    const QSharedPointer<const DeviceInfo> info = devInfo();
    if (m_ipRef)
        return new KaDeviceRefIpAddr(*info, *m_ipRef);
    if (m_netSvcRef)
        return new KaDeviceRefNetSvc(*info, *m_netSvcRef);
    if (hasNetRecord())
        return new KaDeviceRefNetSvc(*info, netRecordInstanceName(),
                                     KaDeviceRefNetSvc::defaultConTout);
    return Device::createRef();
}

QSharedPointer<const KaModuleInfo> KaModule::moduleInfo() const
{
    const QSharedPointer<const DeviceInfo> info = devInfo();
    QSharedPointer<const KaModuleInfo> moduleInfo
            = qSharedPointerDynamicCast<const KaModuleInfo>(info);
    if (moduleInfo)
        return moduleInfo;
    // An identity taken from a stored reference: same type and serial, no
    // firmware version, so no version-gated feature is used.
    const auto *type = info ? dynamic_cast<const KaModuleTypeInfo *>(info->type()) : nullptr;
    return QSharedPointer<const KaModuleInfo>(
            new KaModuleInfo(type, info ? info->serial() : QString(), QString(), QString()));
}

QString KaModule::ipAddrString() const
{
    // Under the record lock only: the monitor and the device lists ask while
    // an exchange may be in flight. While open, the host in use; otherwise
    // the address the next open will try, also after one that failed.
    QMutexLocker locker(&m_recordLock);
    // m_openedHost is cleared at the start of each open and on close, and set only after an open
    // succeeds, so after a failed open this falls through to the reference or the record.
    if (!m_openedHost.isEmpty())
        return m_openedHost;
    if (m_ipRef)
        return m_ipRef->addrText();
    if (m_netRecord && !m_netRecord->hostAddress.isNull())
        return m_netRecord->hostAddress.toString();
    return QString();
}

QString KaModule::instanceName() const
{
    {
        // The record's instance name wins over the reference's. The lock covers only the record
        // and is released before m_netSvcRef is read.
        QMutexLocker locker(&m_recordLock);
        if (m_netRecord)
            return m_netRecord->instanceName;
    }
    return m_netSvcRef ? m_netSvcRef->instanceName() : QString();
}

void KaModule::updateNetRecord(const KaNetAutodiscoveryRecordInfo &record)
{
    // The clone is made before locking, so the lock covers only the swap. The old record, left in
    // copy, is destroyed at return after both locks are released.
    std::unique_ptr<KaNetAutodiscoveryRecordInfo> copy = record.moduleClone();
    {
        QMutexLocker locker(&m_recordLock);
        m_netRecord.swap(copy);
    }
    // An announcement may lag behind the module (one restarted with new
    // firmware still announces the old one): while open, the identity the
    // module gave is kept.
    const std::lock_guard<std::mutex> identity(m_identityLock);
    // An open whose identity read failed leaves the flag false, so records still replace the
    // identity then. Only protClose clears a flag that protOpen has set.
    if (!m_identityFromModule)
        setDeviceInfo(KaModuleInfo(record));
}

bool KaModule::hasNetRecord() const
{
    QMutexLocker locker(&m_recordLock);
    return m_netRecord != nullptr;
}

QString KaModule::netRecordInstanceName() const
{
    QMutexLocker locker(&m_recordLock);
    return m_netRecord ? m_netRecord->instanceName : QString();
}

QString KaModule::netRecordSerial() const
{
    QMutexLocker locker(&m_recordLock);
    return m_netRecord ? m_netRecord->serial : QString();
}

std::unique_ptr<KaNetAutodiscoveryRecordInfo> KaModule::netRecordCopy() const
{
    QMutexLocker locker(&m_recordLock);
    return m_netRecord ? m_netRecord->moduleClone() : nullptr;
}

void KaModule::protOpen(int, TkError &err)
{
    const std::lock_guard<KaModuleExchangeLock> locker(m_exchangeLock);
    // The connection is created once and reused by every later open. m_con is stored only after it
    // is built, for the callers that skip the exchange lock.
    if (!m_mbCon) {
        m_mbCon.reset(new KaModuleMbConnection);
        m_con.store(m_mbCon.get());
    }
    {
        QMutexLocker recordLocker(&m_recordLock);
        // Cleared first, so a failing open leaves no stale host for ipAddrString.
        m_openedHost.clear();
    }
    KaModuleMbConParams params;
    // The default time-out applies unless a reference gives one. With the IP reference the record
    // is ignored, and a service reference's time-out applies only when a record exists. With no
    // record, host and port keep their KaModuleMbConParams defaults, and a null record address
    // gives an empty host.
    params.timeoutMs = KaDeviceRefNetSvc::defaultConTout;
    if (m_ipRef) {
        params.host = m_ipRef->addrText();
        params.timeoutMs = m_ipRef->conToutMs();
    } else {
        QMutexLocker recordLocker(&m_recordLock);
        if (m_netRecord) {
            params.host = m_netRecord->hostAddress.isNull() ? QString()
                                                            : m_netRecord->hostAddress.toString();
            params.port = m_netRecord->port;
            if (m_netSvcRef)
                params.timeoutMs = m_netSvcRef->conToutMs();
        }
    }
    m_mbCon->open(params, err);
    // On failure m_openedHost stays empty and the identity flag is unchanged.
    if (!err.isSuccess())
        return;
    {
        QMutexLocker recordLocker(&m_recordLock);
        // While the module is open, ipAddrString reports the connection's host(), not params.host.
        m_openedHost = m_mbCon->host();
    }
    // The module's own identity replaces the one of the reference or record.
    const std::unique_ptr<KaModuleInfo> info = m_mbCon->readModuleInfo(err);
    // A failed identity read leaves err failing for the caller, and the reference or record
    // identity stays. protOpen does not close the connection here.
    if (err.isSuccess() && info) {
        const std::lock_guard<std::mutex> identity(m_identityLock);
        m_identityFromModule = true;
        setDeviceInfo(*info);
    }
}

void KaModule::protClose(TkError &)
{
    // No exchange lock is taken, and m_mbCon is kept for the next open. Clearing the flag below
    // lets later records set the identity again.
    if (KaModuleMbConnection *con = m_con.load())
        con->close();
    {
        QMutexLocker recordLocker(&m_recordLock);
        m_openedHost.clear();
    }
    const std::lock_guard<std::mutex> identity(m_identityLock);
    m_identityFromModule = false;
}

// Custom requests are accepted and do nothing.
void KaModule::protCustomRequest(int, QVariant &) { }

KaModuleMbConnection *KaModule::connection(TkError &err) const
{
    // An error already in err stops here, so a chain of calls stops at its first failure. Only a
    // module never opened lacks m_mbCon; after a close the same object is still returned.
    if (!err.isSuccess())
        return nullptr;
    if (!m_mbCon) {
        err = KaErrors::connectionNotOpened();
        return nullptr;
    }
    return m_mbCon.get();
}

std::unique_ptr<KaModuleState> KaModule::readState(TkError &err)
{
    const std::lock_guard<KaModuleExchangeLock> locker(m_exchangeLock);
    KaModuleMbConnection *con = connection(err);
    // readModuleState, and readWfInfo below, receive the current identity; the one moduleInfo
    // rebuilds from a stored reference has no firmware version.
    return con ? con->readModuleState(*moduleInfo(), err) : nullptr;
}

// Every read here follows readState: it holds the exchange lock for the whole exchange and returns
// null when connection(err) fails.
std::unique_ptr<KaTimeClockId> KaModule::readTimeClockId(TkError &err)
{
    const std::lock_guard<KaModuleExchangeLock> locker(m_exchangeLock);
    KaModuleMbConnection *con = connection(err);
    return con ? con->readTimeClockId(err) : nullptr;
}

std::unique_ptr<KaModuleDiagnostic> KaModule::readDiagnostic(TkError &err)
{
    const std::lock_guard<KaModuleExchangeLock> locker(m_exchangeLock);
    KaModuleMbConnection *con = connection(err);
    return con ? con->readDiagnostic(err) : nullptr;
}

std::unique_ptr<KaDoutTypeState> KaModule::readDoutTypeState(const KaDoutChannelType &relayType,
                                                             TkError &err)
{
    const std::lock_guard<KaModuleExchangeLock> locker(m_exchangeLock);
    KaModuleMbConnection *con = connection(err);
    return con ? con->readDoutTypeState(relayType, err) : nullptr;
}

std::unique_ptr<KaAcqChannelState> KaModule::readAcqChState(int ch, TkError &err)
{
    const std::lock_guard<KaModuleExchangeLock> locker(m_exchangeLock);
    KaModuleMbConnection *con = connection(err);
    return con ? con->readAcqChState(ch, err) : nullptr;
}

std::unique_ptr<KaWfInfo> KaModule::readWfInfo(quint16 wfId, TkError &err)
{
    const std::lock_guard<KaModuleExchangeLock> locker(m_exchangeLock);
    KaModuleMbConnection *con = connection(err);
    return con ? con->readWfInfo(*moduleInfo(), wfId, err) : nullptr;
}

std::unique_ptr<KaWfChInfo> KaModule::readWfChInfo(quint16 wfId, quint16 ch, TkError &err)
{
    const std::lock_guard<KaModuleExchangeLock> locker(m_exchangeLock);
    KaModuleMbConnection *con = connection(err);
    return con ? con->readWfChInfo(wfId, ch, err) : nullptr;
}

std::unique_ptr<KaWfChDataBlock> KaModule::readWfChData(quint16 wfId, quint16 ch, quint32 offset,
                                                        int samples, TkError &err)
{
    const std::lock_guard<KaModuleExchangeLock> locker(m_exchangeLock);
    KaModuleMbConnection *con = connection(err);
    return con ? con->readWfChData(wfId, ch, offset, samples, err) : nullptr;
}

std::unique_ptr<KaModuleConfig> KaModule::readConfig(TkError &err)
{
    const std::lock_guard<KaModuleExchangeLock> locker(m_exchangeLock);
    KaModuleMbConnection *con = connection(err);
    if (!con)
        return nullptr;
    // Decoded into a tree private to this call; only its clone leaves, and a
    // tree that failed half-way is dropped with it.
    KaModuleConfig config;
    config.setDevice(this);
    TkError e;
    con->readConfig(config, e);
    // A module with no valid configuration is not a failure here: that error is matched by code
    // and type and dropped, and the tree read so far is cloned and returned. Any other error in e
    // replaces err, and the tree is discarded.
    const TkError none = KaErrors::noValidConfig();
    if (!e.isSuccess() && !(e.code() == none.code() && e.type() == none.type()))
        err = e;
    if (!err.isSuccess())
        return nullptr;
    // The clone is bound to this module as well, as the local tree was.
    std::unique_ptr<KaModuleConfig> copy(static_cast<KaModuleConfig *>(config.clone()));
    copy->setDevice(this);
    return copy;
}

// The requests and settings calls use the same pattern, and their only result besides output
// arguments is err.
void KaModule::setAcqChFlagState(const KaAcqChSetFlagReqData &req, TkError &err)
{
    const std::lock_guard<KaModuleExchangeLock> locker(m_exchangeLock);
    if (KaModuleMbConnection *con = connection(err))
        con->setAcqChFlagState(req, err);
}

// Only the connection writes wfId; on an early failure it keeps the caller's value.
void KaModule::wfManualRequest(const KaWfReqData &req, quint16 &wfId, TkError &err)
{
    const std::lock_guard<KaModuleExchangeLock> locker(m_exchangeLock);
    if (KaModuleMbConnection *con = connection(err))
        con->wfManualRequest(req, wfId, err);
}

void KaModule::doutReset(const KaDoutResetReqData &req, TkError &err)
{
    const std::lock_guard<KaModuleExchangeLock> locker(m_exchangeLock);
    if (KaModuleMbConnection *con = connection(err))
        con->doutReset(req, err);
}

void KaModule::doutManualChange(const KaDoutManualChangeReqData &req, TkError &err)
{
    const std::lock_guard<KaModuleExchangeLock> locker(m_exchangeLock);
    if (KaModuleMbConnection *con = connection(err))
        con->doutManualChange(req, err);
}

// The connection fills settings; on an early failure it is left as the caller passed it.
void KaModule::readIfaceSettings(KaModuleIfaceSettings &settings, TkError &err)
{
    const std::lock_guard<KaModuleExchangeLock> locker(m_exchangeLock);
    if (KaModuleMbConnection *con = connection(err))
        con->readIfaceSettings(settings, err);
}

void KaModule::writeIfaceSettings(const KaModuleIfaceSettings &settings, TkError &err)
{
    const std::lock_guard<KaModuleExchangeLock> locker(m_exchangeLock);
    if (KaModuleMbConnection *con = connection(err))
        con->writeIfaceSettings(settings, err);
}

} // namespace TkMeas
