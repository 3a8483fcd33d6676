#pragma once

#include "mdns/record.h"

#include <QByteArray>
#include <QMetaType>

namespace Mdns {

// One browsed service instance. Equality ignores the host name.
class Service
{
public:
    // Full service type with domain and final dot.
    const QByteArray &type() const { return m_type; }
    void setType(const QByteArray &type) { m_type = type; }
    // Instance name: the first label of the instance's full name.
    const QByteArray &name() const { return m_name; }
    void setName(const QByteArray &name) { m_name = name; }
    const QByteArray &hostname() const { return m_hostname; }
    void setHostname(const QByteArray &hostname) { m_hostname = hostname; }
    quint16 port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }
    const Attributes &attributes() const { return m_attributes; }
    void setAttributes(const Attributes &attributes) { m_attributes = attributes; }

    bool operator==(const Service &other) const
    {
        return m_type == other.m_type && m_name == other.m_name && m_port == other.m_port
                && m_attributes == other.m_attributes;
    }
    bool operator!=(const Service &other) const { return !(*this == other); }

private:
    QByteArray m_type;
    QByteArray m_name;
    QByteArray m_hostname;
    quint16 m_port = 0;
    Attributes m_attributes;
};

} // namespace Mdns

Q_DECLARE_METATYPE(Mdns::Service)
