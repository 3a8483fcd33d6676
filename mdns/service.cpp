/*
 * Keeps a Service's fields in a ServicePrivate reached through d, with value semantics: copy
 * construction builds a new ServicePrivate from the other's, and assignment copies the other's
 * fields into the existing one.
 */
#include "mdns/service.h"

namespace Mdns {

class ServicePrivate
{
public:
    QByteArray type;
    QByteArray name;
    QByteArray hostname;
    quint16 port = 0;
    Attributes attributes;
};

Service::Service()
    : d(new ServicePrivate)
{ }

Service::Service(const Service &other)
    : d(new ServicePrivate(*other.d))
{ }

// Self-assignment copies each field onto itself and leaves the object as it was.
Service &Service::operator=(const Service &other)
{
    *d = *other.d;
    return *this;
}

Service::~Service() = default;

QByteArray Service::type() const
{
    return d->type;
}

void Service::setType(const QByteArray &type)
{
    d->type = type;
}

QByteArray Service::name() const
{
    return d->name;
}

void Service::setName(const QByteArray &name)
{
    d->name = name;
}

QByteArray Service::hostname() const
{
    return d->hostname;
}

void Service::setHostname(const QByteArray &hostname)
{
    d->hostname = hostname;
}

quint16 Service::port() const
{
    return d->port;
}

void Service::setPort(quint16 port)
{
    d->port = port;
}

Attributes Service::attributes() const
{
    return d->attributes;
}

void Service::setAttributes(const Attributes &attributes)
{
    d->attributes = attributes;
}

// The host name is left out, so two instances that differ only in host name compare equal.
bool Service::operator==(const Service &other) const
{
    return d->type == other.d->type && d->name == other.d->name && d->port == other.d->port
            && d->attributes == other.d->attributes;
}

} // namespace Mdns
