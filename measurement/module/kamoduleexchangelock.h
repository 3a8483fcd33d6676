#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace TkMeas {

// The lock one module's exchanges take in turns, served in the order they
// asked for it. A plain mutex lets the thread that just released it take it
// again at once: a waveform read doing one exchange after another would then
// keep the poll cycle waiting for hundreds of them. Here a waiting thread is
// next at the end of the exchange in flight.
class KaModuleExchangeLock
{
public:
    KaModuleExchangeLock() = default;
    KaModuleExchangeLock(const KaModuleExchangeLock &) = delete;
    KaModuleExchangeLock &operator=(const KaModuleExchangeLock &) = delete;

    void lock();
    void unlock();
    // Threads that asked and wait for their turn.
    int waiting() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_turn;
    std::uint64_t m_nextTicket = 0;
    std::uint64_t m_serving = 0;
    int m_waiting = 0;
};

} // namespace TkMeas
