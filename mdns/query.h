/*
 * Holds a question's name, type and unicast-response bit inline; a default question has an empty
 * name, type 0 and the unicast-response bit clear.
 */
#pragma once

#include <QByteArray>
#include <QMetaType>

namespace Mdns {

// One question of a DNS message.
class Query
{
public:
    const QByteArray &name() const { return m_name; }
    void setName(const QByteArray &name) { m_name = name; }
    quint16 type() const { return m_type; }
    void setType(quint16 type) { m_type = type; }
    bool unicastResponse() const { return m_unicastResponse; }
    void setUnicastResponse(bool unicastResponse) { m_unicastResponse = unicastResponse; }

private:
    QByteArray m_name;
    quint16 m_type = 0;
    bool m_unicastResponse = false;
};

} // namespace Mdns

Q_DECLARE_METATYPE(Mdns::Query)
