#pragma once

#include <QElapsedTimer>
#include <QList>

namespace Mdns {

// Conflicts met while claiming a name, so a peer that answers every probe
// cannot keep us renaming: once 15 have come within 10 s, each further
// probe waits 5 s.
class ProbeRateLimit
{
public:
    static constexpr int MaxConflicts = 15;
    static constexpr qint64 WindowMs = 10000;
    static constexpr int HoldOffMs = 5000;

    ProbeRateLimit();

    // Counts one conflict; gives the pause before the next probe, 0 or
    // HoldOffMs.
    int conflict();

private:
    QElapsedTimer m_clock;
    QList<qint64> m_conflicts; // times in ms on m_clock, oldest first
};

} // namespace Mdns
