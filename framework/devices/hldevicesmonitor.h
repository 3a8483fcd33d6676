#pragma once

#include "framework/devices/hldevicesopencontext.h"
#include "framework/devices/hldevicestate.h"
#include "framework/devices/hldevicetracker.h"
#include "measurement/core/deviceref.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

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
    // asked to stop and the monitor thread has ended, at most stopTimeout ms
    // in all: after at least three quarters of it, it makes the thread quit
    // anyway, and a thread still held at the end is left running. Either
    // way a log line says what held the stop. Once the thread has ended, the
    // monitor and its resolvers hold no device (nothing it opened waits for
    // the static clean-up at exit), and what the monitor told the caller's
    // clients has reached them.
    void stop();
    void requestDeviceTrack(std::shared_ptr<HLDeviceTracker> tracker);
    void requestOpenDevs(QSharedPointer<HLDevicesOpenContext> ctx, bool closeOthers);
    // Closes the device in the monitor thread unless a tracked client holds
    // it or an open of it is running.
    void requestCloseIfUnused(QSharedPointer<TkMeas::Device> device);

    static constexpr int tickMs = 50;
    static constexpr int passIntervalMs = 2000;
    static constexpr int restartDelayMs = 2000;
    static constexpr int maxParallelOpens = 10;
    static constexpr int lostAfterMs = 2000;

    // The monitor's timing; the defaults are the program's, tests shorten
    // them. tick: how often it looks whether a pass is due; pass: the
    // longest time between two passes; restartDelay: how long a device rests
    // after an error before it is opened again; lostAfter: how long a held
    // device may be missing from the resolvers' answers before its tracker
    // is told (a refresh of the network discovery empties its list for a
    // moment, which is no reason to drop a working device).
    struct Intervals
    {
        int tickMs = HLDevicesMonitor::tickMs;
        int passMs = passIntervalMs;
        int restartDelayMs = HLDevicesMonitor::restartDelayMs;
        int lostAfterMs = HLDevicesMonitor::lostAfterMs;
    };

    // Set before start().
    void setIntervals(const Intervals &intervals) { m_intervals = intervals; }
    const Intervals &intervals() const { return m_intervals; }
    void setOpenTimeout(int ms) { m_openTimeoutMs = ms; }
    void setStopTimeout(int ms) { m_stopTimeoutMs = ms; }
    bool isThreadRunning() const;
    // Fixed at construction.
    const QList<TkMeas::DevicesResolver *> &resolvers() const { return m_resolvers; }
    // Devices the monitor keeps (those the last pass found); none once it
    // has stopped.
    int knownDeviceCount() const;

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
    using DevicePtr = QSharedPointer<TkMeas::Device>;
    using JobPtr = std::shared_ptr<BgDeviceOpenJob>;

    // A device the resolvers returned in the last pass, with its retry state.
    struct DeviceEntry
    {
        DevicePtr device;
        // Returned by an earlier pass too (false only within the pass that
        // first found it).
        bool known = false;
        bool errorPending = false;
        QElapsedTimer restartTimer;
        TkError lastError;
    };
    // A tracked client. Waiting ones have no device; connected ones hold
    // the device they were given, which is lost once the passes have not
    // found it for lostAfter. The table keeps each state's trackers in the
    // order they entered it.
    struct TrackerEntry
    {
        std::shared_ptr<HLDeviceTracker> tracker;
        bool connected = false;
        bool lost = false;
        // A device of another type than its reference was opened for it and
        // it was told so; told again only after it held a device.
        bool typeMismatchTold = false;
        // Since the first pass that did not find the held device.
        QElapsedTimer missing;
    };
    // A device of this pass that a waiting tracker may take, with its open.
    struct Match
    {
        DevicePtr device;
        JobPtr job;
        // The tracker the device was opened for.
        const HLDeviceTracker *tracker = nullptr;
    };

    // The pass, step by step.
    void updatePass(OpenMode mode, const QList<const TkMeas::DeviceRef *> &extraRefs);
    QList<const TkMeas::DeviceRef *>
    passReferences(const QList<const TkMeas::DeviceRef *> &extraRefs) const;
    QList<DevicePtr> resolveDevices(const QList<const TkMeas::DeviceRef *> &refs) const;
    std::vector<DeviceEntry> takeEntries(const QList<DevicePtr> &devices);
    bool needsMatch(DeviceEntry &entry);
    QList<Match> matchDevices(std::vector<DeviceEntry> &entries);
    void connectMatched(const QList<Match> &matches, std::vector<DeviceEntry> &entries);
    void reportTypeMismatch(const Match &match);
    void notifyLost(const QList<DevicePtr> &found);
    void replaceEntries(std::vector<DeviceEntry> entries);

    // From any thread: every open in flight fails at once.
    void abandonOpens();
    // From the thread that stops the monitor: why it has not stopped.
    QString stopHolders() const;
    void releaseTrackerDevice(TrackerEntry &entry);
    void quitIfIdle();
    void releaseDevices();
    // The entry of the tracker that sent the current signal; null for others.
    TrackerEntry *senderEntry();
    TrackerEntry *trackerEntry(const QObject *tracker);
    // The first waiting tracker whose reference answers for the device (1 or
    // 2; exactly 1 when exactly is set).
    TrackerEntry *firstWaiting(const TkMeas::Device *device, bool exactly);
    // A tracker gets the device, or goes back to waiting: either way it moves
    // to the end of the table, so each state keeps its order of arrival.
    void setConnected(TrackerEntry &entry, bool connected);
    bool isHeld(const DevicePtr &device) const;
    DeviceEntry *knownEntry(const DevicePtr &device);
    JobPtr runningJob(const DevicePtr &device) const;
    // A tracked client holds it (or held it until it was lost), or it is
    // being opened.
    bool isInUse(const DevicePtr &device) const;
    JobPtr startOpen(const DevicePtr &device);
    // Waits for the jobs until the open time-out; returns those that ended.
    QList<JobPtr> waitJobs(const QList<JobPtr> &jobs);
    // Until the open ends or the deadline; a stop asked meanwhile abandons it.
    bool waitJob(const JobPtr &job, QDeadlineTimer deadline);
    TkError jobError(const JobPtr &job, const QList<JobPtr> &ended) const;
    void dropEndedJobs();
    void updateTrackerCount();

    int m_tickTimerId = 0;
    mutable QMutex m_lock;
    std::unique_ptr<QThread> m_thread;
    QList<TkMeas::DevicesResolver *> m_resolvers;
    Intervals m_intervals;
    bool m_passRequested = false;
    QElapsedTimer m_lastPass;
    std::unique_ptr<QThreadPool> m_pool;
    std::vector<TrackerEntry> m_trackers;
    // In the order the resolvers returned them.
    std::vector<DeviceEntry> m_devices;
    bool m_stopping = false;
    // Opens started and not yet seen ending; a device is never in two.
    // Changed in the monitor thread under m_lock, read there without it.
    QList<JobPtr> m_runningJobs;
    int m_openTimeoutMs = 15000;
    int m_stopTimeoutMs = 10000;
    // Set by stop(): an open waited for is abandoned, looked at this often.
    std::atomic_bool m_abandoning{false};
    static constexpr int abandonCheckMs = 50;
    // The part of the stop's time in which the thread, given up on, may still quit.
    static constexpr int quitGraceMs = 100;
    std::atomic_int m_trackerCount{0};
    // What the stop tells when it gives up: whether the thread has taken the
    // stop request, how many stops clients asked for (counted in their
    // threads) and how many the thread has taken, and the devices whose opens
    // the thread waits for (under m_lock).
    std::atomic_bool m_stopTaken{false};
    std::atomic_int m_stopsAsked{0};
    std::atomic_int m_stopsHeard{0};
    QStringList m_waitedOpens;
};

Q_DECLARE_METATYPE(HLDevicesMonitor::OpenMode)
Q_DECLARE_METATYPE(QList<const TkMeas::DeviceRef *>)
