#pragma once

#include "measurement/core/device.h"
#include "measurement/module/kamoduleexchangelock.h"

#include <QMutex>
#include <QSharedPointer>

#include <atomic>
#include <memory>
#include <mutex>

namespace TkMeas {

struct KaAcqChSetFlagReqData;
class KaAcqChannelState;
class KaDeviceRefIpAddr;
class KaDeviceRefNetSvc;
class KaDoutChannelType;
struct KaDoutManualChangeReqData;
struct KaDoutResetReqData;
class KaDoutTypeState;
class KaModuleConfig;
struct KaModuleDiagnostic;
struct KaModuleIfaceSettings;
class KaModuleInfo;
class KaModuleMbConnection;
struct KaModuleState;
class KaNetAutodiscoveryRecordInfo;
class KaTimeClockId;
struct KaWfChDataBlock;
struct KaWfChInfo;
struct KaWfInfo;
struct KaWfReqData;

// The device object of one networked module. Every operation on the module
// holds the module's exchange lock for its whole exchange (then the
// connection takes its own), so the poll and waveform threads never
// interleave on the wire; they are served in the order they asked.
// The discovered record copy has a short lock of its own, so refreshing or
// reading it never waits for a module exchange.
class KaModule : public Device
{
    Q_OBJECT

public:
    explicit KaModule(const KaDeviceRefIpAddr &ref);
    KaModule(const KaNetAutodiscoveryRecordInfo &record, const KaDeviceRefNetSvc &ref);
    explicit KaModule(const KaNetAutodiscoveryRecordInfo &record);
    // Closes the connection when it is still open.
    ~KaModule() override;

    bool isOpened() const override;
    DeviceRef *createRef() const override;
    // Its connection's socket is shut down, which fails the exchange in
    // flight at once; the connection stays until it is closed.
    void abandonExchanges() override;

    // The device info as module identity; without one read from the module
    // or a record, an identity of the same type and serial with no firmware.
    QSharedPointer<const KaModuleInfo> moduleInfo() const;
    // While open, the host in use; otherwise the address of the reference or
    // record, the one the next open tries (also after a failed open). Never
    // waits for an exchange.
    QString ipAddrString() const;
    QString instanceName() const;
    // The device info follows the record only while no identity read from
    // the module holds (from a successful open until the close).
    void updateNetRecord(const KaNetAutodiscoveryRecordInfo &record);

    const KaDeviceRefIpAddr *ipRef() const { return m_ipRef.get(); }
    const KaDeviceRefNetSvc *netSvcRef() const { return m_netSvcRef.get(); }
    bool hasNetRecord() const;
    QString netRecordInstanceName() const;
    QString netRecordSerial() const;
    // A copy of the discovered record, owned by the caller; null without one.
    std::unique_ptr<KaNetAutodiscoveryRecordInfo> netRecordCopy() const;

    // Readers return a new record owned by the caller, or null with err set.
    // Before the first open they report KaErrors::connectionNotOpened.
    std::unique_ptr<KaModuleState> readState(TkError &err);
    std::unique_ptr<KaTimeClockId> readTimeClockId(TkError &err);
    std::unique_ptr<KaModuleDiagnostic> readDiagnostic(TkError &err);
    std::unique_ptr<KaDoutTypeState> readDoutTypeState(const KaDoutChannelType &relayType,
                                                       TkError &err);
    std::unique_ptr<KaAcqChannelState> readAcqChState(int ch, TkError &err);
    std::unique_ptr<KaWfInfo> readWfInfo(quint16 wfId, TkError &err);
    std::unique_ptr<KaWfChInfo> readWfChInfo(quint16 wfId, quint16 ch, TkError &err);
    std::unique_ptr<KaWfChDataBlock> readWfChData(quint16 wfId, quint16 ch, quint32 offset,
                                                  int samples, TkError &err);
    // The module's configuration decoded into a new tree attached to this
    // module; a module without a valid configuration gives the empty one.
    std::unique_ptr<KaModuleConfig> readConfig(TkError &err);

    void setAcqChFlagState(const KaAcqChSetFlagReqData &req, TkError &err);
    void wfManualRequest(const KaWfReqData &req, quint16 &wfId, TkError &err);
    void doutReset(const KaDoutResetReqData &req, TkError &err);
    void doutManualChange(const KaDoutManualChangeReqData &req, TkError &err);
    void readIfaceSettings(KaModuleIfaceSettings &settings, TkError &err);
    void writeIfaceSettings(const KaModuleIfaceSettings &settings, TkError &err);

protected:
    void protOpen(int flags, TkError &err) override;
    void protClose(TkError &err) override;
    void protCustomRequest(int request, QVariant &arg) override;

private:
    // The connection for an operation, or null with err set before the first open.
    KaModuleMbConnection *connection(TkError &err) const;

    std::unique_ptr<KaDeviceRefIpAddr> m_ipRef;
    std::unique_ptr<KaDeviceRefNetSvc> m_netSvcRef;
    std::unique_ptr<KaNetAutodiscoveryRecordInfo> m_netRecord;
    std::unique_ptr<KaModuleMbConnection> m_mbCon;
    // Published once the first open made the connection; read unlocked.
    std::atomic<KaModuleMbConnection *> m_con{nullptr};
    KaModuleExchangeLock m_exchangeLock;
    // Guards the record copy and the host of the open connection.
    mutable QMutex m_recordLock;
    QString m_openedHost; // empty unless open
    // Whether the device info is the identity read from the module; held
    // while the device info is replaced by an open or a record.
    std::mutex m_identityLock;
    bool m_identityFromModule = false;
};

} // namespace TkMeas
