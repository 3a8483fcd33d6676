#pragma once

#include "mdns/query.h"
#include "mdns/record.h"

#include <QHostAddress>
#include <QList>
#include <QMetaType>

namespace Mdns {

// One DNS message. Answer, authority and additional records share one list.
class Message
{
public:
    // Sender of a received message; destination of a unicast reply.
    const QHostAddress &address() const { return m_address; }
    void setAddress(const QHostAddress &address) { m_address = address; }
    quint16 port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }
    quint16 transactionId() const { return m_transactionId; }
    void setTransactionId(quint16 transactionId) { m_transactionId = transactionId; }
    bool isResponse() const { return m_isResponse; }
    void setResponse(bool isResponse) { m_isResponse = isResponse; }
    bool isTruncated() const { return m_isTruncated; }
    void setTruncated(bool isTruncated) { m_isTruncated = isTruncated; }

    const QList<Query> &queries() const { return m_queries; }
    void addQuery(const Query &query) { m_queries.append(query); }
    const QList<Record> &records() const { return m_records; }
    void addRecord(const Record &record) { m_records.append(record); }

    // Turns this message into the response to other.
    void reply(const Message &other);

private:
    QHostAddress m_address;
    quint16 m_port = 0;
    quint16 m_transactionId = 0;
    bool m_isResponse = false;
    bool m_isTruncated = false;
    QList<Query> m_queries;
    QList<Record> m_records;
};

} // namespace Mdns

Q_DECLARE_METATYPE(Mdns::Message)
