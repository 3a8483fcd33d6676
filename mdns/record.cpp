/*
 * Compares records field by field, leaving out the TTL and the cache-flush bit, so a goodbye copy
 * with TTL 0 equals the published record.
 */
#include "mdns/record.h"

namespace Mdns {

bool Record::operator==(const Record &other) const
{
    return m_name == other.m_name && m_type == other.m_type && m_address == other.m_address
            && m_target == other.m_target && m_nextDomainName == other.m_nextDomainName
            && m_priority == other.m_priority && m_weight == other.m_weight
            && m_port == other.m_port && m_attributes == other.m_attributes
            && m_bitmap == other.m_bitmap;
}

} // namespace Mdns
