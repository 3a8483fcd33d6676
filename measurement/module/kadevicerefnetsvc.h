/*
 * Declares the instance-name module reference, which stores the name and a connection timeout
 * beside the base reference fields.
 */
#pragma once

#include "measurement/core/deviceref.h"

namespace TkMeas {

// A module named by the mDNS service instance name it announces itself under.
class KaDeviceRefNetSvc : public DeviceRef
{
public:
    // Used when no timeout is given here, and by the fixed-address reference when its saved
    // timeout is missing.
    static constexpr int defaultConTout = 3000;

    KaDeviceRefNetSvc(const DeviceInfo &info, const KaDeviceRefNetSvc &other);
    KaDeviceRefNetSvc(const DeviceInfo &info, const QString &instanceName,
                      int conToutMs = defaultConTout);
    KaDeviceRefNetSvc(const KaDeviceRefNetSvc &other) = default;

    static const QString &typeId();

    DeviceRef *clone() const override;
    int checkDevice(const Device *device) const override;
    bool sameRef(const DeviceRef &other) const override;
    bool sameRefAs(const DeviceRef &other) const override;
    bool keepsSerial() const override;
    bool needsDiscovery() const override;
    QString refType() const override;
    void save(QJsonObject &json) const override;
    void load(const QJsonObject &json) override;
    QString displayName() const override;
    QString key() const override;

    QString instanceName() const { return m_instanceName; }
    int conToutMs() const { return m_conToutMs; }

private:
    // Compared exactly, case included, both here and by the resolver.
    QString m_instanceName;
    int m_conToutMs;
};

} // namespace TkMeas
