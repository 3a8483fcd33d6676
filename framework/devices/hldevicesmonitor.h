#pragma once

#include "framework/devices/hldevicesopencontext.h"
#include "framework/devices/hldevicestate.h"
#include "framework/devices/hldevicetracker.h"
#include "measurement/core/deviceref.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>

#include <atomic>
#include <memory>

class BgDeviceOpenJob;
class HLDevicePlugin;
class QThread;
class QThreadPool;

namespace TkMeas {
class DevicesResolver;
}

// Opens, watches and re-opens the devices that clients track, in a thread of
// its own with a pool of at most 10 parallel opens. A device is opened by one
// open at a time; an open that does not end within the open time-out is
// reported as failed and the device retried later. Members other than the
// request functions, start() and stop() run in the monitor thread.
class HLDevicesMonitor : public QObject
{
    Q_OBJECT

public:
    enum OpenMode { NoOpen = 0, OpenUnidentified = 1, OpenAll = 2 };
    Q_ENUM(OpenMode)

    // Collects the distinct resolvers of the plugins, starts the monitor
    // thread and moves itself into it.
    explicit HLDevicesMonitor(const QList<HLDevicePlugin *> &plugins);
    explicit HLDevicesMonitor(const QList<TkMeas::DevicesResolver *> &resolvers);
    ~HLDevicesMonitor() override;

    // The process-wide monitor: the one the program registered
    // (HLDeviceRegistry::setMonitor), else one created on first use over
    // HLDevicePlugins::all(). Destroyed at exit.
    static HLDevicesMonitor *instance();

    void start();
    // Waits, processing the caller's events, until every tracked client has
    // asked to stop and the monitor thread has ended, at most stopTimeout ms;
    // then makes the thread quit anyway.
    void stop();
    void requestDeviceTrack(std::shared_ptr<HLDeviceTracker> tracker);
    void requestOpenDevs(QSharedPointer<HLDevicesOpenContext> ctx, bool closeOthers);
    // Closes the device in the monitor thread unless a tracked client holds
    // it or an open of it is running.
    void requestCloseIfUnused(QSharedPointer<TkMeas::Device> device);

    // Set before start().
    void setOpenTimeout(int ms) { m_openTimeoutMs = ms; }
    void setStopTimeout(int ms) { m_stopTimeoutMs = ms; }
    bool isThreadRunning() const;
    // Fixed at construction.
    const QList<TkMeas::DevicesResolver *> &resolvers() const { return m_resolvers; }

    static constexpr int tickMs = 50;
    static constexpr int passIntervalMs = 2000;
    static constexpr int restartDelayMs = 2000;
    static constexpr int maxParallelOpens = 10;

signals:
    void closeUnusedFinish();
    void startRequested();
    void stopRequested();
    void startDeviceTrackRequested(std::shared_ptr<HLDeviceTracker> tracker);
    void devStateListRequested(HLDevicesMonitor::OpenMode openMode,
                               QList<const TkMeas::DeviceRef *> additionalRefs);
    void openDevsRequested(QSharedPointer<HLDevicesOpenContext> ctx, bool closeOthers);
    void closeUnusedRequested(QList<const TkMeas::DeviceRef *> exceptionList);
    void closeIfUnusedRequested(QSharedPointer<TkMeas::Device> device);
    void devStateListUpdate(QList<QSharedPointer<HLDeviceState>> devstates);

protected:
    void timerEvent(QTimerEvent *event) override;

private slots:
    void onStart();
    void onStop();
    void onDeviceError(TkError err);
    void startDeviceTrack(std::shared_ptr<HLDeviceTracker> tracker);
    void stopDeviceTrack();
    void getDevStateList(HLDevicesMonitor::OpenMode openMode,
                         QList<const TkMeas::DeviceRef *> additionalRefs);
    void openDevs(QSharedPointer<HLDevicesOpenContext> ctx, bool closeOthers);
    void closeUnused(QList<const TkMeas::DeviceRef *> exceptionList);
    void closeUnused();
    void closeIfUnused(QSharedPointer<TkMeas::Device> device);

private:
    struct DeviceEntry;
    using DevicePtr = QSharedPointer<TkMeas::Device>;
    using JobPtr = std::shared_ptr<BgDeviceOpenJob>;

    void updatePass(OpenMode mode, const QList<const TkMeas::DeviceRef *> &extraRefs);
    void releaseTrackerDevice(HLDeviceTracker *tracker);
    void quitIfIdle();
    HLDeviceTracker *trackerFromSender() const;
    JobPtr runningJob(const DevicePtr &device) const;
    // A tracked client holds it (or held it until it was lost), or it is
    // being opened.
    bool isInUse(const DevicePtr &device) const;
    JobPtr startOpen(const DevicePtr &device);
    // Waits for the jobs until the open time-out; returns those that ended.
    QList<JobPtr> waitJobs(const QList<JobPtr> &jobs);
    TkError jobError(const JobPtr &job, const QList<JobPtr> &ended) const;
    void dropEndedJobs();
    int knownIndex(const DevicePtr &device) const;
    void updateTrackerCount();

    int m_tickTimerId = 0;
    QMutex m_lock;
    std::unique_ptr<QThread> m_thread;
    QList<TkMeas::DevicesResolver *> m_resolvers;
    bool m_passRequested = false;
    QElapsedTimer m_lastPass;
    std::unique_ptr<QThreadPool> m_pool;
    QList<std::shared_ptr<HLDeviceTracker>> m_allTrackers;
    QList<HLDeviceTracker *> m_waitingTrackers;
    QList<HLDeviceTracker *> m_connectedTrackers;
    QList<DevicePtr> m_devicesInUse;
    QList<DevicePtr> m_lostDevices;
    QList<DevicePtr> m_knownDevices;
    QList<DeviceEntry *> m_deviceEntries;
    bool m_stopping = false;
    // Opens started and not yet seen ending; a device is never in two.
    QList<JobPtr> m_runningJobs;
    int m_openTimeoutMs = 15000;
    int m_stopTimeoutMs = 10000;
    std::atomic_int m_trackerCount{0};
};

Q_DECLARE_METATYPE(HLDevicesMonitor::OpenMode)
Q_DECLARE_METATYPE(QList<const TkMeas::DeviceRef *>)
