/*
 * Builds and stores a module identity: type, serial, processor firmware version and clock id,
 * taken directly or from a discovery record. A null or non-module type becomes the unknown module
 * type, firmware thresholds gate protocol features, and the version and clock id go in and out of
 * JSON next to the base device info.
 */
#include "measurement/module/kamoduleinfo.h"

#include "measurement/core/stdconfigkeys.h"
#include "measurement/discovery/kanetautodiscoveryrecordinfo.h"
#include "measurement/module/kamoduletypeinfo.h"

namespace TkMeas {

KaModuleInfo::KaModuleInfo(const KaModuleTypeInfo *type, const QString &serial,
                           const QString &mcuVer, const QString &clkId)
    : DeviceInfo(type ? type : KaModuleTypeInfo::unknownType(), serial)
    , m_mcuVer(mcuVer)
    , m_clkId(clkId)
{ }

KaModuleInfo::KaModuleInfo(const KaNetAutodiscoveryRecordInfo &record)
    : KaModuleInfo(KaModuleTypeInfo::fromHwIds(record.devTypeId, record.devModId, record.brdTypeId,
                                               record.devRev, record.systemId),
                   record.serial, record.fwVer, record.clkId)
{ }

KaModuleInfo *KaModuleInfo::clone() const
{
    return new KaModuleInfo(*this);
}

const KaModuleTypeInfo *KaModuleInfo::moduleType() const
{
    const auto *module = dynamic_cast<const KaModuleTypeInfo *>(type());
    // The cast fails when the stored type is not a module type, such as after loading a foreign
    // one; callers then get the unknown type, not null.
    return module ? module : KaModuleTypeInfo::unknownType();
}

bool KaModuleInfo::isMcuVerAtLeast10() const
{
    // Built once; the firmware version is compared with 0.0.10.
    static const Version v10(QList<int>{0, 0, 10});
    return Version::compare(m_mcuVer, v10) >= 0;
}

bool KaModuleInfo::isMcuVerAtLeast13() const
{
    static const Version v13(QList<int>{0, 0, 13});
    return Version::compare(m_mcuVer, v13) >= 0;
}

void KaModuleInfo::protSave(QJsonObject &json) const
{
    json.insert(StdConfigKeys::mcuVer(), m_mcuVer.text());
    json.insert(StdConfigKeys::clkId(), m_clkId);
}

void KaModuleInfo::protLoad(const QJsonObject &json)
{
    // A missing key reads as an empty string, giving an empty version and clock id.
    m_mcuVer = Version(json.value(StdConfigKeys::mcuVer()).toString());
    m_clkId = json.value(StdConfigKeys::clkId()).toString();
}

} // namespace TkMeas
