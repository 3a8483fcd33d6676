/*
 * Declares the fixed-address module reference, which holds an address and a connection timeout
 * beside the base reference fields.
 */
#pragma once

#include "measurement/core/deviceref.h"

#include <QHostAddress>

namespace TkMeas {

// A module named by a fixed IPv4 address.
class KaDeviceRefIpAddr : public DeviceRef
{
public:
    // Points at the same address with the same timeout, under new device info.
    KaDeviceRefIpAddr(const DeviceInfo &info, const KaDeviceRefIpAddr &other);
    KaDeviceRefIpAddr(const DeviceInfo &info, const QHostAddress &addr, int conToutMs);
    KaDeviceRefIpAddr(const KaDeviceRefIpAddr &other) = default;

    static const QString &typeId();

    DeviceRef *clone() const override;
    int checkDevice(const Device *device) const override;
    bool sameRef(const DeviceRef &other) const override;
    bool sameRefAs(const DeviceRef &other) const override;
    bool sameDevice(const Device *device) const override;
    bool keepsSerial() const override;
    bool needsDiscovery() const override;
    QString refType() const override;
    void save(QJsonObject &json) const override;
    void load(const QJsonObject &json) override;
    QString displayName() const override;
    QString key() const override;

    QHostAddress addr() const { return m_addr; }
    // Gives empty text for a null address, which is what load leaves for non-IPv4 input. save, key
    // and address matching all use this text.
    QString addrText() const { return m_addr.isNull() ? QString() : m_addr.toString(); }
    int conToutMs() const { return m_conToutMs; }

private:
    // Null when unset or when loaded from non-IPv4 text.
    QHostAddress m_addr;
    // Stored and saved under the conTout key, but never read by this class's matching.
    int m_conToutMs;
};

} // namespace TkMeas
