/*
 * Drives a task's lifecycle in its worker thread. Start and stop requests are signals connected to
 * the task's own slots, so after the move to a worker they run there. processStart notifies the
 * trackers and calls execStart; finishRunning calls execStop, and then finish hands the finish
 * state to the trackers and emits stopped().
 */
#include "framework/tasks/hlbgtask.h"

HLBgTask::HLBgTask(QObject *parent)
    : QObject(parent)
    , m_finishState(TkError::success(), false)
{
    m_startConnection = connect(this, &HLBgTask::startRequested, this, &HLBgTask::processStart);
    m_stopConnection = connect(this, &HLBgTask::stopRequested, this, &HLBgTask::processStop);
}

HLBgTask::~HLBgTask()
{
    disconnect(m_startConnection);
    disconnect(m_stopConnection);
}

void HLBgTask::addTracker(HLBgTaskTracker *tracker)
{
    m_trackers.append(tracker);
}

void HLBgTask::setError(const TkError &error)
{
    // A later call replaces an earlier error.
    m_finishState.error = error;
}

bool HLBgTask::isCancelRequested() const
{
    // An abort counts as a cancel here, but it neither stops the task nor marks the finish state
    // cancelled.
    return m_stopRequested || m_aborted;
}

void HLBgTask::setProgress(const HLProgressState &progress)
{
    for (HLBgTaskTracker *tracker : qAsConst(m_trackers))
        tracker->taskProgress(this, progress);
}

void HLBgTask::cancel()
{
    stopRequest();
}

void HLBgTask::startRequest()
{
    emit startRequested();
}

void HLBgTask::stopRequest()
{
    // Set before the signal, so the worker sees the request even before processStop runs.
    m_stopRequested = true;
    onStopRequest();
    emit stopRequested();
}

void HLBgTask::abort()
{
    m_aborted = true;
}

void HLBgTask::processStart()
{
    m_running = true;
    emit started();
    for (HLBgTaskTracker *tracker : qAsConst(m_trackers))
        tracker->taskStarted(this);
    // A true result keeps the task running until a stop request reaches processStop.
    if (execStart())
        return;
    // A task that stopped itself inside execStart has finished already.
    if (m_running)
        finishRunning();
}

void HLBgTask::processStop()
{
    // A stop before a start, or after the finish, does nothing.
    if (m_running)
        finishRunning();
}

void HLBgTask::finishRunning()
{
    // Cleared first, so a stop request from inside execStop or a tracker
    // cannot finish the task a second time.
    m_running = false;
    execStop();
    finish();
}

void HLBgTask::finish()
{
    // A stopped task reports cancelled with any stored error kept, e.g. cancelled with success
    // when none was set.
    if (m_stopRequested)
        m_finishState.cancelled = true;
    for (HLBgTaskTracker *tracker : qAsConst(m_trackers))
        tracker->taskFinished(this, m_finishState);
    emit stopped();
}
