#include "mdns/message.h"

#include "mdns/dns.h"

namespace Mdns {

class MessagePrivate
{
public:
    QHostAddress address;
    quint16 port = 0;
    quint16 transactionId = 0;
    bool isResponse = false;
    bool isTruncated = false;
    QList<Query> queries;
    QList<Record> records;
};

Message::Message()
    : d(new MessagePrivate)
{ }

Message::Message(const Message &other)
    : d(new MessagePrivate(*other.d))
{ }

Message &Message::operator=(const Message &other)
{
    *d = *other.d;
    return *this;
}

Message::~Message() = default;

QHostAddress Message::address() const
{
    return d->address;
}

void Message::setAddress(const QHostAddress &address)
{
    d->address = address;
}

quint16 Message::port() const
{
    return d->port;
}

void Message::setPort(quint16 port)
{
    d->port = port;
}

quint16 Message::transactionId() const
{
    return d->transactionId;
}

void Message::setTransactionId(quint16 transactionId)
{
    d->transactionId = transactionId;
}

bool Message::isResponse() const
{
    return d->isResponse;
}

void Message::setResponse(bool isResponse)
{
    d->isResponse = isResponse;
}

bool Message::isTruncated() const
{
    return d->isTruncated;
}

void Message::setTruncated(bool isTruncated)
{
    d->isTruncated = isTruncated;
}

QList<Query> Message::queries() const
{
    return d->queries;
}

void Message::addQuery(const Query &query)
{
    d->queries.append(query);
}

QList<Record> Message::records() const
{
    return d->records;
}

void Message::addRecord(const Record &record)
{
    d->records.append(record);
}

void Message::reply(const Message &other)
{
    if (other.port() == MdnsPort) {
        d->address = other.address().protocol() == QAbstractSocket::IPv4Protocol ? MdnsIpv4Address
                                                                                 : MdnsIpv6Address;
    } else {
        d->address = other.address();
    }
    d->port = other.port();
    d->transactionId = other.transactionId();
    d->isResponse = true;
}

} // namespace Mdns
