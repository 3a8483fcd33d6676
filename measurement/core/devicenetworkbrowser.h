#pragma once

#include "measurement/core/devicenetsvcrecord.h"

#include <QMutex>
#include <QObject>
#include <QSharedPointer>

#include <atomic>
#include <memory>

class QThread;
class TkError;

namespace TkMeas {

// Base of a discovery browser that runs its browsing work in a thread of its
// own. The stop operations are meant for other threads than the browser's,
// and any number of them may run at once: the thread is kept under a lock and
// shared with every wait in progress, so it is deleted once, after it ended,
// and no wait holds the lock that a stop request needs.
class DeviceNetworkBrowser : public QObject
{
    Q_OBJECT

public:
    enum class Event { Added, Updated, Removed };
    Q_ENUM(Event)

    explicit DeviceNetworkBrowser(QObject *parent = nullptr);
    ~DeviceNetworkBrowser() override;

    // Read by the browsing work to know when to return.
    bool isStopRequested() const { return m_stopRequested; }
    bool isRunning() const;

signals:
    void recordEvent(QSharedPointer<TkMeas::DeviceNetSvcRecord> rec,
                     TkMeas::DeviceNetworkBrowser::Event evnt);
    void error(const TkError &err, const QString &msg);
    void startPorcessingRequest();

public slots:
    void stopRequest();
    bool stopWiat(unsigned long time);
    bool stopWiat();
    bool stop(unsigned long time);
    bool stop();
    void start();

protected:
    // The browsing work, in the browser's thread; returns when it is done or
    // a stop was requested.
    virtual void browse() = 0;

private slots:
    void startPorcessing();

private:
    std::shared_ptr<QThread> runningThread() const;

    std::atomic_bool m_stopRequested{false};
    mutable QMutex m_threadLock;
    std::shared_ptr<QThread> m_thread;
};

} // namespace TkMeas
