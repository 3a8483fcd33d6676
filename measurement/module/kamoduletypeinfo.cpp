/*
 * Describes a module type by a kind name, a hardware descriptor and a system row, and maps a
 * module's identity ids to one of the fixed variant objects. fromHwIds looks the ids up in the
 * hardware and system tables, then searches every variant of every kind in both families for that
 * pair of pointers. Ids that find no such pair yield the single unknown type. The acquisition
 * queries read the descriptor's optional acq block and give zero or empty when it is absent.
 */
#include "measurement/module/kamoduletypeinfo.h"

#include "measurement/config/kaacqsensorcontype.h"
#include "measurement/core/deviceinterfaces.h"
#include "measurement/core/devicetypestdseries.h"
#include "measurement/module/kadiagnosticadcchinfo.h"
#include "measurement/module/kamoduletypes.h"
#include "measurement/module/kasysteminfo.h"

#include <algorithm>

namespace TkMeas {

KaModuleTypeInfo::KaModuleTypeInfo(const QString &kindName, const KaModuleHwDescr *hw,
                                   const KaSystemInfo *sys)
    : m_kindName(kindName)
    , m_hw(hw)
    , m_sys(sys)
{ }

QString KaModuleTypeInfo::deviceTypeName() const
{
    // The type name is the family's display name, its separator and the kind name; no variant
    // appears in it.
    return QString::fromUtf8(m_sys->displayName) + QString::fromUtf8(m_sys->separator) + m_kindName;
}

QString KaModuleTypeInfo::deviceModificationName() const
{
    return QString::fromUtf8(m_sys->displayName) + QString::fromUtf8(m_sys->separator)
            + QString::fromUtf8(m_hw->models[0]);
}

const DeviceTypeSeries &KaModuleTypeInfo::deviceTypeSeries() const
{
    return DeviceTypeStdSeries::unknown();
}

QList<const DeviceTypeInfo *> KaModuleTypeInfo::modificationList() const
{
    // The base type has no variants of its own, so its list holds just the unknown type; the kind
    // subclasses override this.
    static const QList<const DeviceTypeInfo *> list{unknownType()};
    return list;
}

bool KaModuleTypeInfo::isSameType(const DeviceTypeInfo *other) const
{
    const auto *module = dynamic_cast<const KaModuleTypeInfo *>(other);
    // A null or non-module type fails the cast and so compares unequal.
    return module && module->m_kindName == m_kindName;
}

QList<const DeviceInterface *> KaModuleTypeInfo::supportedInterfaces() const
{
    static const QList<const DeviceInterface *> list{&DeviceInterfaces::ethernet()};
    return list;
}

QList<const KaDiagnosticAdcChInfo *> KaModuleTypeInfo::diagnosticAdcChannels() const
{
    static const QList<const KaDiagnosticAdcChInfo *> list{KaDiagnosticAdcStdChsInfo::vref(),
                                                           KaDiagnosticAdcStdChsInfo::tmcu(),
                                                           KaDiagnosticAdcStdChsInfo::upow()};
    return list;
}

const KaModuleTypeInfo *KaModuleTypeInfo::fromHwIds(quint32 devtypeId, quint32 devmodId,
                                                    quint32 brdtypeId, quint32 devrev,
                                                    quint32 systemId)
{
    // Each id counts within its field (16 bits for the device type and the
    // system, 8 for the others); an unknown system is the first family.
    const KaModuleHwDescr *hw = KaModuleHwInfo::find(devtypeId, devmodId, brdtypeId, devrev);
    const KaSystemInfo *sys = KaSystemInfo::find(systemId);
    // Ids the hardware table does not know end here, before any variant is searched.
    if (hw == KaModuleHwInfo::fallback())
        return unknownType();

    // All variants of the four kinds in both families, collected on the first call. Every entry is
    // a KaModuleTypeInfo, which the static_cast below relies on.
    static const QList<const DeviceTypeInfo *> candidates = [] {
        QList<const DeviceTypeInfo *> all;
        all << Tessal_ACIN_TypeInfo::defaultType()->modificationList()
            << Tessal_PXIN_TypeInfo::defaultType()->modificationList()
            << Tessal_OUTK_TypeInfo::defaultType()->modificationList()
            << Tessal_HUBX_TypeInfo::defaultType()->modificationList()
            << Nola_ACIN_TypeInfo::defaultType()->modificationList()
            << Nola_PXIN_TypeInfo::defaultType()->modificationList()
            << Nola_OUTK_TypeInfo::defaultType()->modificationList()
            << Nola_HUBX_TypeInfo::defaultType()->modificationList();
        return all;
    }();
    for (const DeviceTypeInfo *candidate : candidates) {
        const auto *type = static_cast<const KaModuleTypeInfo *>(candidate);
        // Both families build their variants from the same id tables, so only the system pointer
        // tells a first-family variant from the second-family one with the same ids. The match
        // compares pointers.
        if (type->m_hw == hw && type->m_sys == sys)
            return type;
    }
    // Known hardware that has no variant in the found family also ends as the unknown type.
    return unknownType();
}

const KaModuleTypeInfo *KaModuleTypeInfo::unknownType()
{
    // One object for the whole process, so isUnknown can compare addresses; it carries the first
    // family's system row.
    static const KaModuleTypeInfo type(QStringLiteral("Unknown"), KaModuleHwInfo::find(0, 0, 0, 0),
                                       KaSystemInfo::defaultInfo());
    return &type;
}

double KaModuleTypeInfo::adcFreq() const
{
    return m_hw->acq ? m_hw->acq->adcFreq : 0.0;
}

bool KaModuleTypeInfo::acqExtMeasSupported() const
{
    return m_hw->acq && (m_hw->acq->flags & KaAcqHwInfo::ExtMeasList);
}

float KaModuleTypeInfo::acqInputRangeMax() const
{
    // The descriptor holds one signed bound. A bound of 10 gives the range 0 to 10, and a bound of
    // -10 gives -10 to 0.
    return m_hw->acq ? std::max(m_hw->acq->inputRangeBound, 0.0f) : 0.0f;
}

float KaModuleTypeInfo::acqInputRangeMin() const
{
    return m_hw->acq ? std::min(m_hw->acq->inputRangeBound, 0.0f) : 0.0f;
}

int KaModuleTypeInfo::acqChannelsCount() const
{
    return m_hw->acq ? m_hw->acq->channelsCount : 0;
}

QList<const KaAcqSensorConType *> KaModuleTypeInfo::sensorConTypes() const
{
    QList<const KaAcqSensorConType *> types;
    if (!m_hw->acq)
        return types;
    // The count is clamped to maxConCodes so the loop stays inside conCodes. Codes that fromCode
    // does not know are skipped, so the list may be shorter than the count.
    const int count = std::min<int>(m_hw->acq->conCodesCount, KaAcqHwInfo::maxConCodes);
    for (int i = 0; i < count; ++i) {
        if (const KaAcqSensorConType *type
            = KaAcqSensorConTypes::fromCode(int(m_hw->acq->conCodes[i])))
            types.append(type);
    }
    return types;
}

} // namespace TkMeas
