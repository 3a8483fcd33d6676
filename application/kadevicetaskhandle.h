#pragma once

#include <functional>
#include <memory>

class HLBgTask;

// A reference to a task that the background-task launcher owns and deletes
// once it has stopped. Asking it to stop is safe from any thread at any
// time, also while the launcher deletes it: the request goes through only
// while the task has not yet reported stopped(). Copies share one state.
class KaDeviceTaskHandle
{
public:
    KaDeviceTaskHandle() = default;
    // In the task's thread, before the task is launched.
    explicit KaDeviceTaskHandle(HLBgTask *task);

    bool isNull() const { return !m_state; }
    // True from creation until the task reports stopped().
    bool isRunning() const;
    // The task's stopRequest(), unless it has stopped already.
    void requestStop();
    // Queues f into the task's thread, unless the task has stopped already;
    // whether it was queued. Runs after what was queued to the task before.
    bool post(std::function<void(HLBgTask *)> f);
    void reset() { m_state.reset(); }

    bool operator==(const KaDeviceTaskHandle &other) const { return m_state == other.m_state; }
    bool operator!=(const KaDeviceTaskHandle &other) const { return m_state != other.m_state; }

private:
    struct State;
    std::shared_ptr<State> m_state;
};
