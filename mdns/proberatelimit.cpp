/*
 * Keeps a sliding window of conflict times on a monotonic clock and tells whether the next probe
 * must wait.
 */
#include "mdns/proberatelimit.h"

namespace Mdns {

ProbeRateLimit::ProbeRateLimit()
{
    m_clock.start();
}

int ProbeRateLimit::conflict()
{
    const qint64 now = m_clock.elapsed();
    while (!m_conflicts.isEmpty() && now - m_conflicts.first() >= WindowMs)
        m_conflicts.removeFirst();
    m_conflicts.append(now);
    return m_conflicts.size() >= MaxConflicts ? HoldOffMs : 0;
}

} // namespace Mdns
