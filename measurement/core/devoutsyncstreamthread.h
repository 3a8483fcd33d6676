#pragma once

#include "measurement/core/tkerror.h"

#include <QObject>

#include <atomic>
#include <memory>

class QThread;

namespace TkMeas {

// Feeds a streamed synchronous output from a thread of its own: protFeed runs
// again and again until it is done, fails, or a stop is requested.
class DevOutSyncStreamThread : public QObject
{
    Q_OBJECT
public:
    explicit DevOutSyncStreamThread(QObject *parent = nullptr);
    // Stops and waits for the thread, without limit.
    ~DevOutSyncStreamThread() override;

    void start();
    void stopRequest() { m_stopRequested = true; }
    bool isStopRequested() const { return m_stopRequested; }
    // Waits at most ms for the thread to end; false when it still runs.
    bool wait(int ms);
    bool isRunning() const;

signals:
    void underflowOccured();
    void errorOccured(TkError err);
    void finished();

protected:
    // One step of feeding the output, in the stream thread: false when the
    // stream is done. A failure goes into err and ends the stream.
    virtual bool protFeed(TkError &err) = 0;
    // For protFeed: the output ran out of data.
    void reportUnderflow() { emit underflowOccured(); }

private:
    void run();

    std::unique_ptr<QThread> m_thread;
    std::atomic_bool m_stopRequested{false};
};

} // namespace TkMeas
