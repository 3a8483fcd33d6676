#include "mdns/record.h"

namespace Mdns {

class RecordPrivate
{
public:
    QByteArray name;
    quint16 type = 0;
    bool flushCache = false;
    quint32 ttl = 3600;
    QHostAddress address;
    QByteArray target;
    QByteArray nextDomainName;
    quint16 priority = 0;
    quint16 weight = 0;
    quint16 port = 0;
    Attributes attributes;
    Bitmap bitmap;
};

Record::Record()
    : d(new RecordPrivate)
{ }

Record::Record(const Record &other)
    : d(new RecordPrivate(*other.d))
{ }

Record &Record::operator=(const Record &other)
{
    *d = *other.d;
    return *this;
}

Record::~Record() = default;

QByteArray Record::name() const
{
    return d->name;
}

void Record::setName(const QByteArray &name)
{
    d->name = name;
}

quint16 Record::type() const
{
    return d->type;
}

void Record::setType(quint16 type)
{
    d->type = type;
}

bool Record::flushCache() const
{
    return d->flushCache;
}

void Record::setFlushCache(bool flushCache)
{
    d->flushCache = flushCache;
}

quint32 Record::ttl() const
{
    return d->ttl;
}

void Record::setTtl(quint32 ttl)
{
    d->ttl = ttl;
}

QHostAddress Record::address() const
{
    return d->address;
}

void Record::setAddress(const QHostAddress &address)
{
    d->address = address;
}

QByteArray Record::target() const
{
    return d->target;
}

void Record::setTarget(const QByteArray &target)
{
    d->target = target;
}

QByteArray Record::nextDomainName() const
{
    return d->nextDomainName;
}

void Record::setNextDomainName(const QByteArray &nextDomainName)
{
    d->nextDomainName = nextDomainName;
}

quint16 Record::priority() const
{
    return d->priority;
}

void Record::setPriority(quint16 priority)
{
    d->priority = priority;
}

quint16 Record::weight() const
{
    return d->weight;
}

void Record::setWeight(quint16 weight)
{
    d->weight = weight;
}

quint16 Record::port() const
{
    return d->port;
}

void Record::setPort(quint16 port)
{
    d->port = port;
}

Attributes Record::attributes() const
{
    return d->attributes;
}

void Record::addAttribute(const QByteArray &key, const std::optional<QByteArray> &value)
{
    d->attributes.insert(key, value);
}

Bitmap Record::bitmap() const
{
    return d->bitmap;
}

void Record::setBitmap(const Bitmap &bitmap)
{
    d->bitmap = bitmap;
}

bool Record::operator==(const Record &other) const
{
    return d->name == other.d->name && d->type == other.d->type && d->address == other.d->address
            && d->target == other.d->target && d->nextDomainName == other.d->nextDomainName
            && d->priority == other.d->priority && d->weight == other.d->weight
            && d->port == other.d->port && d->attributes == other.d->attributes
            && d->bitmap == other.d->bitmap;
}

} // namespace Mdns
