#pragma once

#include "measurement/core/devicetypeinfo.h"
#include "measurement/module/kamodulehwinfo.h"

#include <QList>
#include <QString>

namespace TkMeas {

class KaAcqSensorConType;
class KaDiagnosticAdcChInfo;
struct KaSystemInfo;

// A module's type and hardware variant. Descriptions are immutable process-wide
// singletons shared by plain pointer and never deleted by their users.
class KaModuleTypeInfo : public DeviceTypeInfo
{
public:
    KaModuleTypeInfo(const QString &kindName, const KaModuleHwDescr *hw, const KaSystemInfo *sys);

    QString deviceTypeName() const override;
    QString deviceModificationName() const override;
    const DeviceTypeSeries &deviceTypeSeries() const override;
    const DeviceTypeInfo *clone() const override { return this; }
    QList<const DeviceTypeInfo *> modificationList() const override;
    // Same module kind, whatever the family.
    bool isSameType(const DeviceTypeInfo *other) const override;
    QList<const DeviceInterface *> supportedInterfaces() const override;
    bool isDynamic() const override { return false; }
    virtual QList<const KaDiagnosticAdcChInfo *> diagnosticAdcChannels() const;

    // The variant of a module's identity ids, or the unknown type when the ids
    // match no known variant. Only the bits of an id's field count; a system
    // id that names no family is taken as the first family.
    static const KaModuleTypeInfo *fromHwIds(quint32 devtypeId, quint32 devmodId, quint32 brdtypeId,
                                             quint32 devrev, quint32 systemId);
    static const KaModuleTypeInfo *unknownType();

    QString kindName() const { return m_kindName; }
    const KaModuleHwDescr *hwInfo() const { return m_hw; }
    const KaSystemInfo *systemInfo() const { return m_sys; }
    bool isUnknown() const { return this == unknownType(); }

    double adcFreq() const;
    bool acqExtMeasSupported() const;
    float acqInputRangeMax() const;
    float acqInputRangeMin() const;
    int acqChannelsCount() const;
    QList<const KaAcqSensorConType *> sensorConTypes() const;
    int dinCount() const { return m_hw->dinCount; }
    int doutLpCount() const { return m_hw->doutLpCount; }
    int doutHpCount() const { return m_hw->doutHpCount; }

private:
    QString m_kindName;
    const KaModuleHwDescr *m_hw;
    const KaSystemInfo *m_sys;
};

} // namespace TkMeas
