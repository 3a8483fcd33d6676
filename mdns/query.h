#pragma once

#include <QByteArray>
#include <QMetaType>
#include <memory>

namespace Mdns {

class QueryPrivate;

// One question of a DNS message.
class Query
{
public:
    Query();
    Query(const Query &other);
    Query &operator=(const Query &other);
    virtual ~Query();

    QByteArray name() const;
    void setName(const QByteArray &name);
    quint16 type() const;
    void setType(quint16 type);
    bool unicastResponse() const;
    void setUnicastResponse(bool unicastResponse);

private:
    std::unique_ptr<QueryPrivate> d;
};

} // namespace Mdns

Q_DECLARE_METATYPE(Mdns::Query)
