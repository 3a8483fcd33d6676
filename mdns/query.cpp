/*
 * Keeps a question's name, type and unicast-response bit in a separately allocated private part;
 * copying allocates a new one, so copies never share state.
 */
#include "mdns/query.h"

namespace Mdns {

class QueryPrivate
{
public:
    QByteArray name;
    quint16 type = 0;
    bool unicastResponse = false;
};

Query::Query()
    : d(new QueryPrivate)
{ }

Query::Query(const Query &other)
    : d(new QueryPrivate(*other.d))
{ }

// Assigns into the existing private part rather than replacing it.
Query &Query::operator=(const Query &other)
{
    *d = *other.d;
    return *this;
}

Query::~Query() = default;

QByteArray Query::name() const
{
    return d->name;
}

void Query::setName(const QByteArray &name)
{
    d->name = name;
}

quint16 Query::type() const
{
    return d->type;
}

void Query::setType(quint16 type)
{
    d->type = type;
}

bool Query::unicastResponse() const
{
    return d->unicastResponse;
}

void Query::setUnicastResponse(bool unicastResponse)
{
    d->unicastResponse = unicastResponse;
}

} // namespace Mdns
