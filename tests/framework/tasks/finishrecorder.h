/*
 * Holds, under a mutex, the finish state a tracker is told on the task's worker thread, so the
 * test thread can poll finished() and read state() meanwhile.
 */
#pragma once

#include "framework/tasks/hlbgtasktracker.h"

#include <QMutex>

#include <optional>

// The finish state a task reports from its worker thread.
class FinishRecorder : public HLBgTaskTracker
{
public:
    void taskFinished(HLBgTask *, const HLFinishState &state) override
    {
        QMutexLocker locker(&m_mutex);
        m_state = state;
    }
    bool finished() const
    {
        QMutexLocker locker(&m_mutex);
        return m_state.has_value();
    }
    HLFinishState state() const
    {
        QMutexLocker locker(&m_mutex);
        // Before any finish, a default-constructed state is returned.
        return m_state.value_or(HLFinishState());
    }

private:
    mutable QMutex m_mutex;
    std::optional<HLFinishState> m_state;
};
