#pragma once

#include "mdns/record.h"

#include <QByteArray>
#include <QMetaType>
#include <memory>

namespace Mdns {

class ServicePrivate;

// One browsed service instance. Equality ignores the host name.
class Service
{
public:
    Service();
    Service(const Service &other);
    Service &operator=(const Service &other);
    virtual ~Service();

    // Full service type with domain and final dot.
    QByteArray type() const;
    void setType(const QByteArray &type);
    // Instance name: the first label of the instance's full name.
    QByteArray name() const;
    void setName(const QByteArray &name);
    QByteArray hostname() const;
    void setHostname(const QByteArray &hostname);
    quint16 port() const;
    void setPort(quint16 port);
    Attributes attributes() const;
    void setAttributes(const Attributes &attributes);

    bool operator==(const Service &other) const;
    bool operator!=(const Service &other) const { return !(*this == other); }

private:
    std::unique_ptr<ServicePrivate> d;
};

} // namespace Mdns

Q_DECLARE_METATYPE(Mdns::Service)
