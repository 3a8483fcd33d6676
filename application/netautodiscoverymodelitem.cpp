/*
 * Wraps a shared discovery record as one table row. It holds its own snapshot of the record's
 * data, which only updateInfo() refreshes, plus a check flag and a builder of a network reference
 * to the module.
 */
#include "application/netautodiscoverymodelitem.h"

#include "measurement/discovery/kanetautodiscoveryrecordinfo.h"
#include "measurement/discovery/netautodiscoveryrecord.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamoduletypeinfo.h"

using namespace TkMeas;

// rec must not be null, because it is dereferenced at once to take the first snapshot.
NetAutodiscoveryModelItem::NetAutodiscoveryModelItem(
        const QSharedPointer<NetAutodiscoveryRecord> &rec)
    : m_record(rec)
    , m_info(rec->info())
{ }

NetAutodiscoveryModelItem::~NetAutodiscoveryModelItem() = default;

void NetAutodiscoveryModelItem::setChecked(bool en)
{
    // An unchanged state emits no checkStateChanged.
    if (en == m_checked)
        return;
    m_checked = en;
    emit checkStateChanged(en);
}

void NetAutodiscoveryModelItem::updateInfo()
{
    m_info = m_record->info();
}

void NetAutodiscoveryModelItem::deviceRef(QSharedPointer<DeviceRef> &out) const
{
    // Both families announce a module identity; a record of any other kind
    // still gives a reference by name, of the unknown module type.
    const auto *moduleInfo = dynamic_cast<const KaNetAutodiscoveryRecordInfo *>(m_info.get());
    // The identity comes from the snapshot, so a record change not yet taken by updateInfo() is
    // not in it; the network name, by contrast, is read from the record itself.
    const KaModuleInfo info = moduleInfo
            ? KaModuleInfo(*moduleInfo)
            : KaModuleInfo(KaModuleTypeInfo::unknownType(), QString(), QString(), QString());
    out.reset(new KaDeviceRefNetSvc(info, m_record->instanceName(),
                                    KaDeviceRefNetSvc::defaultConTout));
}
