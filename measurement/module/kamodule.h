#pragma once

#include "measurement/core/device.h"
#include "measurement/module/kaacqchannelstate.h"
#include "measurement/module/kaacqchsetflagreqdata.h"
#include "measurement/module/kadoutmanualchangereqdata.h"
#include "measurement/module/kadoutresetreqdata.h"
#include "measurement/module/kamodulediagnostic.h"
#include "measurement/module/kamoduleifacesettings.h"
#include "measurement/module/katimeclockid.h"
#include "measurement/module/kawfchdatablock.h"
#include "measurement/module/kawfchinfo.h"
#include "measurement/module/kawfreqdata.h"

#include <QMutex>
#include <QSharedPointer>

#include <atomic>
#include <memory>

namespace TkMeas {

class KaDeviceRefIpAddr;
class KaDeviceRefNetSvc;
class KaDoutChannelType;
class KaDoutTypeState;
class KaModuleConfig;
class KaModuleInfo;
class KaModuleMbConnection;
class KaNetAutodiscoveryRecordInfo;
struct KaModuleState;
struct KaWfInfo;

// The device object of one networked module. Every operation on the module
// holds the module's mutex for its whole exchange (then the connection takes
// its own), so the poll and waveform threads never interleave on the wire.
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

    // The device info as module identity; without one read from the module
    // or a record, an identity of the same type and serial with no firmware.
    QSharedPointer<const KaModuleInfo> moduleInfo() const;
    QString ipAddrString() const;
    QString instanceName() const;
    void updateNetRecord(const KaNetAutodiscoveryRecordInfo &record);

    const KaDeviceRefIpAddr *ipRef() const { return m_ipRef.get(); }
    const KaDeviceRefNetSvc *netSvcRef() const { return m_netSvcRef.get(); }
    bool hasNetRecord() const;
    QString netRecordInstanceName() const;
    QString netRecordSerial() const;
    // A copy of the discovered record, owned by the caller; null without one.
    KaNetAutodiscoveryRecordInfo *netRecordCopy() const;

    // Readers return a new record owned by the caller, or null with err set.
    // Before the first open they report KaErrors::connectionNotOpened.
    KaModuleState *readState(TkError &err);
    KaTimeClockId *readTimeClockId(TkError &err);
    KaModuleDiagnostic *readDiagnostic(TkError &err);
    KaDoutTypeState *readDoutTypeState(const KaDoutChannelType &relayType, TkError &err);
    KaAcqChannelState *readAcqChState(int ch, TkError &err);
    KaWfInfo *readWfInfo(quint16 wfId, TkError &err);
    KaWfChInfo *readWfChInfo(quint16 wfId, quint16 ch, TkError &err);
    KaWfChDataBlock *readWfChData(quint16 wfId, quint16 ch, quint32 offset, int samples,
                                  TkError &err);
    // The module's configuration decoded into a new tree attached to this
    // module; a module without a valid configuration gives the empty one.
    KaModuleConfig *readConfig(TkError &err);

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
    mutable QMutex m_mutex;
    mutable QMutex m_recordLock;
};

} // namespace TkMeas
