#pragma once

#include "measurement/core/deviceinfo.h"
#include "measurement/core/version.h"

#include <QString>

namespace TkMeas {

class KaModuleTypeInfo;
class KaNetAutodiscoveryRecordInfo;

// A module's identity: type, serial number, processor firmware version and
// clock identity. The firmware version decides which protocol features the
// module offers.
class KaModuleInfo : public DeviceInfo
{
public:
    KaModuleInfo(const KaModuleTypeInfo *type, const QString &serial, const QString &mcuVer,
                 const QString &clkId);
    // The identity a discovered module announces in its TXT record.
    explicit KaModuleInfo(const KaNetAutodiscoveryRecordInfo &record);

    KaModuleInfo *clone() const override;

    // The type as module type; the unknown type when it is none.
    const KaModuleTypeInfo *moduleType() const;
    Version mcuVer() const { return m_mcuVer; }
    QString clkId() const { return m_clkId; }

    // Clock identity, discrete inputs and diagnostics.
    bool isMcuVerAtLeast10() const;
    // All announced waveform ids, extended state values, exact waveform timing.
    bool isMcuVerAtLeast13() const;

protected:
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;

private:
    Version m_mcuVer;
    QString m_clkId;
};

} // namespace TkMeas
