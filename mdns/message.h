#pragma once

#include "mdns/query.h"
#include "mdns/record.h"

#include <QHostAddress>
#include <QList>
#include <QMetaType>
#include <memory>

namespace Mdns {

class MessagePrivate;

// One DNS message. Answer, authority and additional records share one list.
class Message
{
public:
    Message();
    Message(const Message &other);
    Message &operator=(const Message &other);
    virtual ~Message();

    QHostAddress address() const;
    void setAddress(const QHostAddress &address);
    quint16 port() const;
    void setPort(quint16 port);
    quint16 transactionId() const;
    void setTransactionId(quint16 transactionId);
    bool isResponse() const;
    void setResponse(bool isResponse);
    bool isTruncated() const;
    void setTruncated(bool isTruncated);

    QList<Query> queries() const;
    void addQuery(const Query &query);
    QList<Record> records() const;
    void addRecord(const Record &record);

    // Turns this message into the response to other.
    void reply(const Message &other);

private:
    std::unique_ptr<MessagePrivate> d;
};

} // namespace Mdns

Q_DECLARE_METATYPE(Mdns::Message)
