#include "measurement/module/kamoduleexchangelock.h"

namespace TkMeas {

void KaModuleExchangeLock::lock()
{
    std::unique_lock<std::mutex> guard(m_mutex);
    const std::uint64_t ticket = m_nextTicket++;
    if (m_serving == ticket)
        return;
    ++m_waiting;
    m_turn.wait(guard, [this, ticket] { return m_serving == ticket; });
    --m_waiting;
}

void KaModuleExchangeLock::unlock()
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        ++m_serving;
        wake = m_waiting > 0;
    }
    // Every waiter checks whether it holds the next ticket; there are rarely
    // more than two (poll and waveform read).
    if (wake)
        m_turn.notify_all();
}

int KaModuleExchangeLock::waiting() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_waiting;
}

} // namespace TkMeas
