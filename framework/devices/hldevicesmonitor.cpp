/*
 * Runs device discovery and opening on a dedicated thread that owns this object. The public
 * request methods emit signals, and queued connections deliver them to slots on that thread. Each
 * pass resolves the trackers' references through every resolver, keeps a per-device entry table,
 * opens candidate devices in a bounded thread pool, and hands an opened device to the first
 * waiting tracker that accepts it exactly. m_lock guards the entry table, the running jobs and the
 * names of waited opens, which stop() and other threads read. stop() runs on the caller's thread:
 * it abandons hung exchanges, waits for the monitor thread to end and then releases every device.
 */
#include "framework/devices/hldevicesmonitor.h"

#include "framework/devices/bgdeviceopentask.h"
#include "framework/devices/hldeviceplugin.h"
#include "framework/devices/hldeviceregistry.h"
#include "framework/devices/hldeviceslogging.h"
#include "framework/errors/hlerrors.h"
#include "framework/tasks/hleventwait.h"
#include "measurement/core/device.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceref.h"
#include "measurement/core/devicesresolver.h"
#include "measurement/core/devicetypeinfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>

namespace {

void registerMetaTypes()
{
    // Queued connections need their argument types registered. The static initializer runs once
    // per process, thread-safely, whichever constructor call comes first.
    static const bool registered = [] {
        TkError::registerMetaType();
        qRegisterMetaType<QSharedPointer<TkMeas::Device>>("QSharedPointer<TkMeas::Device>");
        qRegisterMetaType<QList<QSharedPointer<HLDeviceState>>>(
                "QList<QSharedPointer<HLDeviceState> >");
        qRegisterMetaType<HLDevicesMonitor::OpenMode>("HLDevicesMonitor::OpenMode");
        qRegisterMetaType<QList<const TkMeas::DeviceRef *>>("QList<const TkMeas::DeviceRef *>");
        qRegisterMetaType<QSharedPointer<HLDevicesOpenContext>>(
                "QSharedPointer<HLDevicesOpenContext>");
        qRegisterMetaType<std::shared_ptr<HLDeviceTracker>>("std::shared_ptr<HLDeviceTracker>");
        return true;
    }();
    Q_UNUSED(registered)
}

QList<TkMeas::DevicesResolver *> resolversOf(const QList<HLDevicePlugin *> &plugins)
{
    QList<TkMeas::DevicesResolver *> resolvers;
    for (HLDevicePlugin *plugin : plugins) {
        // Null plugins are skipped. A plugin's null resolver is still appended here; the
        // constructor filters it out.
        if (plugin)
            resolvers.append(plugin->devicesResolver());
    }
    return resolvers;
}

} // namespace

HLDevicesMonitor::HLDevicesMonitor(const QList<HLDevicePlugin *> &plugins)
    : HLDevicesMonitor(resolversOf(plugins))
{ }

HLDevicesMonitor::HLDevicesMonitor(const QList<TkMeas::DevicesResolver *> &resolvers)
    : m_thread(std::make_unique<QThread>())
    , m_pool(std::make_unique<QThreadPool>())
{
    registerMetaTypes();
    for (TkMeas::DevicesResolver *resolver : resolvers) {
        // Duplicates are dropped, so a resolver shared by two plugins is asked only once per pass.
        if (resolver && !m_resolvers.contains(resolver))
            m_resolvers.append(resolver);
    }
    // Every request is delivered queued, so each slot runs on the monitor thread, in the order the
    // requests were emitted.
    connect(this, &HLDevicesMonitor::startDeviceTrackRequested, this,
            &HLDevicesMonitor::startDeviceTrack, Qt::QueuedConnection);
    connect(this, &HLDevicesMonitor::startRequested, this, &HLDevicesMonitor::onStart,
            Qt::QueuedConnection);
    connect(this, &HLDevicesMonitor::stopRequested, this, &HLDevicesMonitor::onStop,
            Qt::QueuedConnection);
    connect(this, &HLDevicesMonitor::devStateListRequested, this,
            &HLDevicesMonitor::getDevStateList, Qt::QueuedConnection);
    connect(this, &HLDevicesMonitor::closeUnusedRequested, this,
            qOverload<QList<const TkMeas::DeviceRef *>>(&HLDevicesMonitor::closeUnused),
            Qt::QueuedConnection);
    connect(this, &HLDevicesMonitor::openDevsRequested, this, &HLDevicesMonitor::openDevs,
            Qt::QueuedConnection);
    connect(this, &HLDevicesMonitor::closeIfUnusedRequested, this, &HLDevicesMonitor::closeIfUnused,
            Qt::QueuedConnection);
    // The thread is started before the object moves onto it. From the move on, queued requests are
    // handled there.
    m_thread->start(QThread::InheritPriority);
    moveToThread(m_thread.get());
    // At most maxParallelOpens opens run at once. Further ones wait in the pool's queue, where
    // waitJobs can take them back.
    m_pool->setMaxThreadCount(maxParallelOpens);
}

HLDevicesMonitor *HLDevicesMonitor::instance()
{
    // The registry builds a default monitor over the plugins on the first call, unless one was
    // registered.
    return HLDeviceRegistry::monitor();
}

HLDevicesMonitor::~HLDevicesMonitor()
{
    // Destroying a running QThread aborts the program. If the thread does not end within 2 s, it
    // and the pool are released instead of destroyed. m_pool is then null, which skips the pool
    // wait below.
    if (m_thread->isRunning()) {
        m_thread->quit();
        if (!m_thread->wait(2000)) {
            qCWarning(lcDevices) << "Device monitor thread still busy at exit, left running";
            (void)m_thread.release();
            (void)m_pool.release();
        }
    }
    // Opens still running in the pool get 2 s more before the pool is also left alive.
    if (m_pool && !m_pool->waitForDone(2000)) {
        qCWarning(lcDevices) << "Device opens still running at exit, left running";
        (void)m_pool.release();
    }
}

void HLDevicesMonitor::start()
{
    // Clears the flags of an earlier stop, so a restarted monitor opens and reports normally
    // again.
    m_abandoning = false;
    m_stopTaken = false;
    emit startRequested();
}

void HLDevicesMonitor::stop()
{
    emit stopRequested();
    // An open in flight may wait on a device that does not answer, and this
    // thread's pass waits for the open: both would hold the stop. A pass
    // that starts one later gives it up itself.
    m_abandoning = true;
    // Cuts the exchanges of opens already running, so their pool threads return sooner.
    abandonOpens();
    const QDeadlineTimer deadline(m_stopTimeoutMs);
    const auto ended = [this] {
        return !m_thread->isRunning();
    };
    // Wait in slices: the clients may need this thread's events to stop. The
    // end of the time is for the thread to quit once it is given up on.
    const int graceMs = std::min(quitGraceMs, m_stopTimeoutMs / 4);
    HLEventWait::until(ended, int(std::max<qint64>(0, deadline.remainingTime() - graceMs)));
    // The thread did not end by itself. The holders are described before quit(), while the open
    // being waited for is still listed.
    if (!ended()) {
        const QString holders = stopHolders();
        m_thread->quit();
        // A pass that waits for an open ends only with the open.
        HLEventWait::until(ended, int(deadline.remainingTime()));
        qCWarning(lcDevices).nospace().noquote()
                << "Device monitor did not stop within " << m_stopTimeoutMs << " ms: " << holders
                << (ended() ? "; ended the monitor thread without them"
                            : "; left the monitor thread running");
        // The thread still uses the device table, so nothing is released.
        if (!ended())
            return;
    }
    // What the monitor told this thread's clients before it ended reaches
    // them before stop() returns.
    QCoreApplication::processEvents();
    // Reached only once the monitor thread has ended, so the trackers and the table can be cleared
    // from this thread.
    releaseDevices();
}

QString HLDevicesMonitor::stopHolders() const
{
    QStringList opens;
    {
        QMutexLocker locker(&m_lock);
        // Copied under the lock, because the monitor thread rewrites this list around each wait.
        opens = m_waitedOpens;
    }
    // Stops asked for that the thread has not taken: it is held, and the
    // clients are not to blame for them.
    const int unheard = std::max(0, m_stopsAsked - m_stopsHeard);
    // Example: 3 trackers remain, 2 stops were asked and 1 was heard. Then unheard is 1 and
    // unasked is 3 − 1 = 2, since a heard stop already removed its tracker.
    const int unasked = std::max(0, m_trackerCount - unheard);
    QStringList parts;
    // The thread is blamed when it never took the stop request, or when stops are queued that it
    // has not handled.
    if (!m_stopTaken || unheard > 0) {
        parts << (opens.isEmpty() ? QStringLiteral("its thread is held in a call that has not "
                                                   "returned")
                                  : QStringLiteral("its thread waits for the open of %1, which "
                                                   "has not ended (a connect cannot be cut short)")
                                            .arg(opens.join(QStringLiteral(", "))));
    }
    if (unheard > 0)
        parts << QStringLiteral("%1 tracked client(s) asked to stop and were not heard")
                         .arg(unheard);
    if (unasked > 0)
        parts << QStringLiteral("%1 tracked client(s) did not ask to stop").arg(unasked);
    // Nothing specific is known, so only the plain fact is given.
    if (parts.isEmpty())
        parts << QStringLiteral("its thread has not ended");
    return parts.join(QStringLiteral("; "));
}

void HLDevicesMonitor::abandonOpens()
{
    // Devices are collected under the lock and abandoned after it, so no device call runs while
    // m_lock is held.
    QList<DevicePtr> opening;
    {
        QMutexLocker locker(&m_lock);
        for (const JobPtr &job : qAsConst(m_runningJobs)) {
            if (!job->isDone())
                opening.append(job->device());
        }
    }
    for (const DevicePtr &device : qAsConst(opening))
        device->abandonExchanges();
}

bool HLDevicesMonitor::isThreadRunning() const
{
    return m_thread->isRunning();
}

void HLDevicesMonitor::requestDeviceTrack(std::shared_ptr<HLDeviceTracker> tracker)
{
    // A null tracker is ignored, with no signal and no connections.
    if (!tracker)
        return;
    emit startDeviceTrackRequested(tracker);
    // Connected here, not when the track starts: a client that asks to stop
    // at once is still heard, and its request queues up behind the start.
    connect(tracker.get(), &HLDeviceTracker::deviceStopTrackRequest, this,
            &HLDevicesMonitor::stopDeviceTrack, Qt::QueuedConnection);
    // Counted as it is asked, so that a stop that gives up can tell a client
    // that did not ask from a thread that did not take it.
    connect(
            tracker.get(), &HLDeviceTracker::deviceStopTrackRequest, this,
            [this] { ++m_stopsAsked; }, Qt::DirectConnection);
}

void HLDevicesMonitor::requestOpenDevs(QSharedPointer<HLDevicesOpenContext> ctx, bool closeOthers)
{
    emit openDevsRequested(ctx, closeOthers);
}

void HLDevicesMonitor::requestCloseIfUnused(QSharedPointer<TkMeas::Device> device)
{
    // A null device emits nothing.
    if (device)
        emit closeIfUnusedRequested(device);
}

void HLDevicesMonitor::onStart()
{
    Q_ASSERT(QThread::currentThread() == thread());
    // The first pass runs at once, without waiting for the first tick. Later passes come from
    // timerEvent.
    updatePass(OpenUnidentified, {});
    m_tickTimerId = startTimer(m_intervals.tickMs, Qt::CoarseTimer);
}

void HLDevicesMonitor::onStop()
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Read by stopHolders to tell a held thread from one that took the stop.
    m_stopTaken = true;
    if (m_tickTimerId > 0) {
        killTimer(m_tickTimerId);
        m_tickTimerId = 0;
    }
    // Closes every open device that no tracker holds and no open is running on, before any tracker
    // is told.
    closeUnused({});
    // From here, each stopDeviceTrack checks whether the last tracker left, so the thread can
    // quit.
    m_stopping = true;
    QList<HLDeviceTracker *> waiting;
    QList<HLDeviceTracker *> connected;
    // Waiting trackers are told before connected ones. Within each group, the trackers keep their
    // order in m_trackers.
    for (const TrackerEntry &entry : m_trackers)
        (entry.connected ? connected : waiting).append(entry.tracker.get());
    for (HLDeviceTracker *tracker : qAsConst(waiting))
        emit tracker->devicesMonitorStopped();
    for (HLDeviceTracker *tracker : qAsConst(connected))
        emit tracker->devicesMonitorStopped();
    // With no trackers left the thread quits now; otherwise it quits when the last tracker stops.
    quitIfIdle();
}

void HLDevicesMonitor::timerEvent(QTimerEvent *event)
{
    Q_ASSERT(QThread::currentThread() == thread());
    Q_UNUSED(event)
    dropEndedJobs();
    // A pass runs when none has run yet, when the pass interval has elapsed, or when a new tracker
    // asked for one. Ticks in between only drop ended jobs.
    if (!m_lastPass.isValid() || m_lastPass.elapsed() > m_intervals.passMs || m_passRequested)
        updatePass(OpenUnidentified, {});
}

HLDevicesMonitor::TrackerEntry *HLDevicesMonitor::trackerEntry(const QObject *tracker)
{
    // The returned pointer points into m_trackers. It stays valid only until the vector next
    // changes (setConnected, erase, push_back).
    const auto it
            = std::find_if(m_trackers.begin(), m_trackers.end(),
                           [tracker](const TrackerEntry &e) { return e.tracker.get() == tracker; });
    return it == m_trackers.end() ? nullptr : &*it;
}

HLDevicesMonitor::TrackerEntry *HLDevicesMonitor::senderEntry()
{
    // Only compared until it is known to be one of ours.
    return trackerEntry(sender());
}

HLDevicesMonitor::TrackerEntry *HLDevicesMonitor::firstWaiting(const TkMeas::Device *device,
                                                               bool exactly)
{
    // Trackers are scanned in vector order. setConnected moves a tracker to the back, so the one
    // whose state changed longest ago is asked first.
    for (TrackerEntry &entry : m_trackers) {
        if (entry.connected)
            continue;
        const int answer = entry.tracker->reference()->checkDevice(device);
        // Loose mode takes any nonzero answer of checkDevice; exact mode takes only 1.
        if (exactly ? answer == 1 : answer != 0)
            return &entry;
    }
    return nullptr;
}

void HLDevicesMonitor::setConnected(TrackerEntry &entry, bool connected)
{
    // entry points into the vector, so it is moved out before the erase and is invalid afterwards.
    // Callers copy what they still need first.
    TrackerEntry moved = std::move(entry);
    m_trackers.erase(m_trackers.begin() + (&entry - m_trackers.data()));
    moved.connected = connected;
    moved.lost = false;
    // The mismatch note is reset only on a connect, so a tracker that keeps failing on the wrong
    // device is told once.
    if (connected)
        moved.typeMismatchTold = false;
    moved.missing.invalidate();
    m_trackers.push_back(std::move(moved));
}

bool HLDevicesMonitor::isHeld(const DevicePtr &device) const
{
    // Only connected trackers count as holding a device.
    return std::any_of(m_trackers.cbegin(), m_trackers.cend(), [&device](const TrackerEntry &e) {
        return e.connected && e.tracker->device() == device;
    });
}

HLDevicesMonitor::DeviceEntry *HLDevicesMonitor::knownEntry(const DevicePtr &device)
{
    const auto it = std::find_if(m_devices.begin(), m_devices.end(),
                                 [&device](const DeviceEntry &e) { return e.device == device; });
    return it == m_devices.end() ? nullptr : &*it;
}

void HLDevicesMonitor::startDeviceTrack(std::shared_ptr<HLDeviceTracker> tracker)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Each tracker starts without a device, whatever it held before.
    tracker->clearDevice();
    connect(tracker.get(), &HLDeviceTracker::deviceErrorOccured, this,
            &HLDevicesMonitor::onDeviceError);
    TrackerEntry entry;
    entry.tracker = std::move(tracker);
    m_trackers.push_back(std::move(entry));
    // The next tick runs a pass at once, instead of waiting for the pass interval.
    m_passRequested = true;
    updateTrackerCount();
}

void HLDevicesMonitor::stopDeviceTrack()
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Counted before the sender is checked, to match the one count per ask made in
    // requestDeviceTrack.
    ++m_stopsHeard;
    TrackerEntry *entry = senderEntry();
    if (!entry)
        return;
    // Drops the connections from this tracker to the monitor, so a late error or stop from it is
    // no longer delivered.
    disconnect(entry->tracker.get(), nullptr, this, nullptr);
    releaseTrackerDevice(*entry);
    // The copy keeps the tracker alive after its entry is erased, for the signal below.
    const std::shared_ptr<HLDeviceTracker> kept = entry->tracker;
    m_trackers.erase(m_trackers.begin() + (entry - m_trackers.data()));
    updateTrackerCount();
    emit kept->deviceTrackStopped();
    if (m_stopping)
        quitIfIdle();
}

void HLDevicesMonitor::onDeviceError(TkError err)
{
    Q_ASSERT(QThread::currentThread() == thread());
    TrackerEntry *entry = senderEntry();
    if (!entry)
        return;
    const DevicePtr device = entry->tracker->device();
    // The device is closed and the tracker freed at once, whatever the error.
    releaseTrackerDevice(*entry);
    if (device) {
        qCDebug(lcDevices).noquote() << "device error" << device->devStr() << err.text();
        if (DeviceEntry *known = knownEntry(device)) {
            // Marks the device for a retry only after restartDelayMs. Until then, getDevStateList
            // reports lastError for it.
            known->errorPending = true;
            known->restartTimer.start();
            known->lastError = err;
        }
    }
    // A connected tracker goes back to waiting, at the back of the queue.
    if (entry->connected)
        setConnected(*entry, false);
}

void HLDevicesMonitor::releaseTrackerDevice(TrackerEntry &entry)
{
    const DevicePtr device = entry.tracker->device();
    entry.lost = false;
    entry.missing.invalidate();
    if (!device)
        return;
    // The tracker lets go before the close, so it never holds a closed device.
    entry.tracker->clearDevice();
    device->close();
}

void HLDevicesMonitor::quitIfIdle()
{
    // Any tracker, waiting or connected, keeps the thread alive.
    if (!m_trackers.empty())
        return;
    qCDebug(lcDevices) << "Device monitor quit";
    // Nothing it opened outlives its thread.
    releaseDevices();
    m_thread->quit();
}

void HLDevicesMonitor::releaseDevices()
{
    std::vector<DeviceEntry> devices;
    {
        QMutexLocker locker(&m_lock);
        // The table is swapped out under the lock, so the entries, and the device references in
        // them, are destroyed outside it.
        devices.swap(m_devices);
    }
    {
        QMutexLocker locker(&m_lock);
        m_runningJobs.clear();
    }
    // Each resolver then drops the devices it created.
    for (TkMeas::DevicesResolver *resolver : qAsConst(m_resolvers))
        resolver->releaseDevices();
    if (m_trackers.empty())
        return;
    // Only after a stop that gave up on its clients: they keep what they hold.
    for (TrackerEntry &entry : m_trackers)
        entry.tracker->clearDevice();
    m_trackers.clear();
    updateTrackerCount();
}

int HLDevicesMonitor::knownDeviceCount() const
{
    QMutexLocker locker(&m_lock);
    return int(m_devices.size());
}

void HLDevicesMonitor::updateTrackerCount()
{
    // Kept as a plain int so stopHolders can read the count without going through the vector.
    m_trackerCount = int(m_trackers.size());
}

HLDevicesMonitor::JobPtr HLDevicesMonitor::runningJob(const DevicePtr &device) const
{
    for (const JobPtr &job : m_runningJobs) {
        // A done job does not count, even before dropEndedJobs removes it.
        if (job->device() == device && !job->isDone())
            return job;
    }
    return nullptr;
}

HLDevicesMonitor::JobPtr HLDevicesMonitor::startOpen(const DevicePtr &device)
{
    // One open per device at a time: an open still running is waited for again.
    if (JobPtr running = runningJob(device))
        return running;
    auto job = std::make_shared<BgDeviceOpenJob>(device);
    auto *task = new BgDeviceOpenTask(job);
    // The pool deletes the task after it runs. A task taken back by tryTake never runs and is
    // deleted in waitJobs.
    task->setAutoDelete(true);
    job->setTask(task);
    {
        QMutexLocker locker(&m_lock);
        m_runningJobs.append(job);
    }
    // All opens share priority 0, so the pool starts them in the order they were queued.
    m_pool->start(task, 0);
    return job;
}

QList<HLDevicesMonitor::JobPtr> HLDevicesMonitor::waitJobs(const QList<JobPtr> &jobs)
{
    // The names let stopHolders say which open the thread is stuck on.
    QStringList waited;
    for (const JobPtr &job : jobs)
        waited << job->device()->devStrWithLocation();
    {
        QMutexLocker locker(&m_lock);
        m_waitedOpens = waited;
    }
    // Clears the names on every way out of the wait.
    const auto waitOver = qScopeGuard([this] {
        QMutexLocker locker(&m_lock);
        m_waitedOpens.clear();
    });
    QList<JobPtr> ended;
    // One deadline for all jobs, so the whole wait is bounded rather than each job's wait.
    // Example: with 3 jobs and a 5000 ms timeout, if the first takes 4000 ms, the other two share
    // the remaining 1000 ms.
    const QDeadlineTimer deadline(m_openTimeoutMs);
    for (const JobPtr &job : jobs) {
        if (waitJob(job, deadline)) {
            ended.append(job);
            continue;
        }
        // Still queued behind hung opens: take it back, it is retried later.
        QRunnable *task = job->task();
        // tryTake succeeds only for a task the pool has not started yet. A started open cannot be
        // taken back; it keeps running and stays out of ended.
        if (task && m_pool->tryTake(task)) {
            delete task;
            job->cancelNotStarted(HLErrors::deviceOpenTimeout());
        }
    }
    return ended;
}

bool HLDevicesMonitor::waitJob(const JobPtr &job, QDeadlineTimer deadline)
{
    for (;;) {
        // Again at every turn: an abandon that came before the open began
        // was meant for the connection the open replaces.
        if (m_abandoning)
            job->device()->abandonExchanges();
        // Waits in slices of at most abandonCheckMs, so an abandon set by stop() from another
        // thread is acted on within one slice. std::min of the two deadlines picks the earlier
        // one.
        if (job->wait(std::min(deadline, QDeadlineTimer(abandonCheckMs))))
            return true;
        if (deadline.hasExpired())
            return false;
    }
}

TkError HLDevicesMonitor::jobError(const JobPtr &job, const QList<JobPtr> &ended) const
{
    // A job that did not end within the wait reports a timeout, even if it succeeds later.
    return ended.contains(job) ? job->error() : HLErrors::deviceOpenTimeout();
}

void HLDevicesMonitor::dropEndedJobs()
{
    QMutexLocker locker(&m_lock);
    // Removes only finished jobs; opens still running stay listed, so runningJob keeps seeing
    // them.
    m_runningJobs.erase(std::remove_if(m_runningJobs.begin(), m_runningJobs.end(),
                                       [](const JobPtr &job) { return job->isDone(); }),
                        m_runningJobs.end());
}

void HLDevicesMonitor::updatePass(OpenMode mode, const QList<const TkMeas::DeviceRef *> &extraRefs)
{
    Q_ASSERT(QThread::currentThread() == thread());
    Q_UNUSED(mode)
    dropEndedJobs();
    // The pass works on a private copy of the entries and installs it last, so other threads see
    // either the old table or the new one.
    const QList<DevicePtr> found = resolveDevices(passReferences(extraRefs));
    std::vector<DeviceEntry> entries = takeEntries(found);
    const QList<Match> matches = matchDevices(entries);
    if (!matches.isEmpty())
        connectMatched(matches, entries);
    dropEndedJobs();
    // Uses every device found in this pass, matched or not, to decide what a connected tracker has
    // lost.
    notifyLost(found);
    m_passRequested = false;
    m_lastPass.start();
    replaceEntries(std::move(entries));
}

QList<const TkMeas::DeviceRef *>
HLDevicesMonitor::passReferences(const QList<const TkMeas::DeviceRef *> &extraRefs) const
{
    // Extra references come first, then those of connected trackers, then those of waiting ones.
    // Including connected trackers keeps their devices found on every pass, so notifyLost does not
    // report them.
    QList<const TkMeas::DeviceRef *> refs = extraRefs;
    for (const bool connected : {true, false}) {
        for (const TrackerEntry &entry : m_trackers) {
            if (entry.connected == connected)
                refs.append(entry.tracker->reference());
        }
    }
    return refs;
}

QList<HLDevicesMonitor::DevicePtr>
HLDevicesMonitor::resolveDevices(const QList<const TkMeas::DeviceRef *> &refs) const
{
    // A device that two resolvers return is handled once.
    QList<DevicePtr> devices;
    // Resolvers are asked in registration order, so the first resolver to return a device sets its
    // place in the list.
    for (TkMeas::DevicesResolver *resolver : m_resolvers) {
        for (const DevicePtr &device : resolver->resolveDevices(refs, true)) {
            if (device && !devices.contains(device))
                devices.append(device);
        }
    }
    return devices;
}

std::vector<HLDevicesMonitor::DeviceEntry>
HLDevicesMonitor::takeEntries(const QList<DevicePtr> &devices)
{
    // Entries of devices not found again stay behind and go with the pass.
    std::vector<DeviceEntry> entries;
    // Entries of known devices keep their state (error, restart timer, known flag); new devices
    // start with default entries.
    entries.reserve(size_t(devices.size()));
    for (const DevicePtr &device : devices) {
        if (DeviceEntry *known = knownEntry(device)) {
            entries.push_back(std::move(*known));
            // Stops the moved-from slot in m_devices from matching the device in knownEntry until
            // the table is replaced.
            known->device.reset();
        } else {
            qCDebug(lcDevices) << "new device" << device->devStr();
            DeviceEntry entry;
            entry.device = device;
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

bool HLDevicesMonitor::needsMatch(DeviceEntry &entry)
{
    if (!entry.known)
        return true;
    // A known entry with no pending error is matched only on a requested pass, such as after a new
    // tracker arrives. Regular timed passes skip it.
    if (!entry.errorPending)
        return m_passRequested;
    // Example: with restartDelayMs of 3000 and a failure at t=0, a pass at 2500 skips the entry.
    // The first pass after 3000 clears the error and matches it.
    if (entry.restartTimer.elapsed() <= m_intervals.restartDelayMs)
        return false;
    entry.errorPending = false;
    qCDebug(lcDevices) << "restart device" << entry.device->devStr();
    return true;
}

QList<HLDevicesMonitor::Match> HLDevicesMonitor::matchDevices(std::vector<DeviceEntry> &entries)
{
    QList<Match> matches;
    for (DeviceEntry &entry : entries) {
        const DevicePtr &device = entry.device;
        // Held by a tracker, found again or back after it was lost: a lost
        // device's tracker was told once and is not told again until it lets
        // the device go.
        if (isHeld(device))
            continue;
        // An open of an earlier pass has not ended yet.
        if (runningJob(device))
            continue;
        if (!needsMatch(entry))
            continue;
        // The loose match opens a device that might fit, so the open can show what it really is.
        const TrackerEntry *waiting = firstWaiting(device.data(), false);
        if (!waiting)
            continue;
        // An already open device needs no job; a null job means the device is used as it is.
        matches.append(
                {device, device->isOpened() ? nullptr : startOpen(device), waiting->tracker.get()});
    }
    return matches;
}

void HLDevicesMonitor::connectMatched(const QList<Match> &matches,
                                      std::vector<DeviceEntry> &entries)
{
    QList<JobPtr> jobs;
    for (const Match &match : matches) {
        if (match.job)
            jobs.append(match.job);
    }
    // All opens of the pass are waited for together, under one deadline.
    const QList<JobPtr> ended = waitJobs(jobs);
    for (const Match &match : matches) {
        const DevicePtr &device = match.device;
        // An open that did not end is not asked about: the device may be
        // busy inside it.
        const bool opened
                = match.job ? ended.contains(match.job) && device->isOpened() : device->isOpened();
        if (opened) {
            // The exact match is checked only after the open, when the device can answer fully. A
            // candidate that no tracker accepts exactly is closed again.
            if (TrackerEntry *waiting = firstWaiting(device.data(), true)) {
                // Copied before setConnected moves the entry and invalidates waiting.
                const std::shared_ptr<HLDeviceTracker> tracker = waiting->tracker;
                setConnected(*waiting, true);
                tracker->setDevice(device);
            } else {
                device->close();
                reportTypeMismatch(match);
            }
            continue;
        }
        const auto entry
                = std::find_if(entries.begin(), entries.end(),
                               [&device](const DeviceEntry &e) { return e.device == device; });
        // Only a failed or timed-out open of this pass marks the entry for a delayed retry. A
        // device used without an open that is found closed gets no mark.
        if (entry == entries.end() || !match.job)
            continue;
        const TkError err = jobError(match.job, ended);
        entry->errorPending = true;
        entry->restartTimer.start();
        entry->lastError = err;
        // The error goes to the first tracker that matches exactly, which may differ from the one
        // that was matched loosely.
        if (TrackerEntry *waiting = firstWaiting(device.data(), true))
            waiting->tracker->notifyOpenError(device, err);
    }
}

void HLDevicesMonitor::reportTypeMismatch(const Match &match)
{
    // What the device said of itself once open shows it is not the kind its
    // reference names. It is retried as before; the tracker hears of it once,
    // not at every retry.
    TrackerEntry *waiting = trackerEntry(match.tracker);
    if (!waiting || waiting->connected || waiting->typeMismatchTold)
        return;
    const TkMeas::DeviceTypeInfo *expected = waiting->tracker->reference()->info()->type();
    const TkMeas::DeviceTypeInfo *found = match.device->devTypeInfo();
    // Nothing is told when either type is unknown or the types agree.
    if (!expected || !found || expected->isSameType(found))
        return;
    waiting->typeMismatchTold = true;
    qCDebug(lcDevices) << "device of another type" << match.device->devStr();
    waiting->tracker->notifyOpenError(
            match.device,
            HLErrors::deviceTypeMismatch(found->deviceModificationName(),
                                         expected->deviceModificationName()));
}

void HLDevicesMonitor::notifyLost(const QList<DevicePtr> &found)
{
    for (TrackerEntry &entry : m_trackers) {
        // Only connected trackers not yet told are checked.
        if (!entry.connected || entry.lost)
            continue;
        const DevicePtr device = entry.tracker->device();
        if (!device || found.contains(device)) {
            // A device found again, or no device at all, resets the absence clock.
            entry.missing.invalidate();
            continue;
        }
        if (!entry.missing.isValid())
            entry.missing.start();
        // Reported once, after lostAfterMs of continuous absence. Example: with 5000 ms and the
        // device missing at passes 0, 2000, 4000 and 6000, the tracker is told at 6000.
        if (entry.missing.elapsed() >= m_intervals.lostAfterMs) {
            entry.tracker->notifyDisconnected();
            entry.lost = true;
        }
    }
}

void HLDevicesMonitor::replaceEntries(std::vector<DeviceEntry> entries)
{
    // Marked known, so the next pass matches them only as needsMatch allows.
    for (DeviceEntry &entry : entries)
        entry.known = true;
    QMutexLocker locker(&m_lock);
    m_devices.swap(entries);
    // The old table, with the entries of the devices not found again, goes
    // after the lock.
    locker.unlock();
}

void HLDevicesMonitor::closeUnused(QList<const TkMeas::DeviceRef *> exceptionList)
{
    for (const DeviceEntry &entry : m_devices) {
        const DevicePtr &device = entry.device;
        // Devices held by a tracker, devices with an open running, and devices already closed are
        // left alone.
        if (isInUse(device) || !device->isOpened())
            continue;
        const bool excepted = std::any_of(exceptionList.cbegin(), exceptionList.cend(),
                                          [&device](const TkMeas::DeviceRef *ref) {
                                              // Only an exact answer spares a device; a loose one
                                              // does not.
                                              return ref->checkDevice(device.data()) == 1;
                                          });
        if (!excepted)
            device->close();
    }
    // Emitted on every call, even when nothing was closed.
    emit closeUnusedFinish();
}

void HLDevicesMonitor::closeUnused()
{
    closeUnused(QList<const TkMeas::DeviceRef *>());
}

void HLDevicesMonitor::closeIfUnused(QSharedPointer<TkMeas::Device> device)
{
    // A null, held, opening or already closed device is left as it is.
    if (device && !isInUse(device) && device->isOpened())
        device->close();
}

bool HLDevicesMonitor::isInUse(const DevicePtr &device) const
{
    return runningJob(device) || isHeld(device);
}

void HLDevicesMonitor::openDevs(QSharedPointer<HLDevicesOpenContext> ctx, bool closeOthers)
{
    if (!ctx)
        return;
    const QList<const TkMeas::DeviceRef *> refs = ctx->requests();
    // This pass puts the requested references' devices into the table before the lookup below.
    updatePass(NoOpen, refs);
    QList<QSharedPointer<HLDeviceState>> states;
    // One slot per reference, kept in the same order as refs.
    for (int i = 0; i < refs.size(); ++i)
        states.append(nullptr);
    QList<JobPtr> jobs;
    // Devices already open before this request, so not opened by it.
    QList<DevicePtr> openBefore;
    // Records which devices were open before this request and queues at most one job per device.
    auto addJob = [this, &jobs, &openBefore](const DevicePtr &device) {
        if (device->isOpened() && !openBefore.contains(device))
            openBefore.append(device);
        const bool present = std::any_of(jobs.cbegin(), jobs.cend(), [&device](const JobPtr &j) {
            return j->device() == device;
        });
        if (!present)
            jobs.append(startOpen(device));
    };
    for (const DeviceEntry &entry : m_devices) {
        const DevicePtr &device = entry.device;
        const bool busy = runningJob(device) != nullptr;
        for (int i = 0; i < refs.size(); ++i) {
            const int answer = refs.at(i)->checkDevice(device.data());
            if (answer == 1) {
                if (!busy && device->isOpened()) {
                    if (!states.at(i))
                        states[i]
                                = QSharedPointer<HLDeviceState>::create(device, TkError::success());
                } else {
                    addJob(device);
                }
                // The first exact answer ends this device's scan, so it goes to that one
                // reference. A loose answer (2) queues an open, but later references can still
                // claim the device exactly.
                break;
            }
            if (answer == 2)
                addJob(device);
        }
    }
    const QList<JobPtr> ended = waitJobs(jobs);
    for (int i = 0; i < refs.size(); ++i) {
        if (states.at(i))
            continue;
        const auto it = std::find_if(jobs.begin(), jobs.end(), [&](const JobPtr &job) {
            // Each job serves at most one reference and is erased once used, so two references
            // never get the same device.
            return refs.at(i)->checkDevice(job->device().data()) == 1;
        });
        if (it != jobs.end()) {
            const DevicePtr device = (*it)->device();
            // True only when this request's open ended, the device is open and it was closed
            // before the request.
            const bool openedHere
                    = ended.contains(*it) && device->isOpened() && !openBefore.contains(device);
            states[i] = QSharedPointer<HLDeviceState>::create(device, jobError(*it, ended),
                                                              openedHere);
            jobs.erase(it);
        } else {
            states[i]
                    = QSharedPointer<HLDeviceState>::create(refs.at(i), HLErrors::deviceNotFound());
        }
    }
    dropEndedJobs();
    // The requested references serve as exceptions, so their devices stay open while everything
    // else unused closes.
    if (closeOthers)
        closeUnused(refs);
    ctx->setStates(states);
}

void HLDevicesMonitor::getDevStateList(HLDevicesMonitor::OpenMode openMode,
                                       QList<const TkMeas::DeviceRef *> additionalRefs)
{
    Q_ASSERT(QThread::currentThread() == thread());
    updatePass(NoOpen, additionalRefs);
    QList<QSharedPointer<HLDeviceState>> states;
    QList<JobPtr> jobs;
    for (const DeviceEntry &entry : m_devices) {
        const DevicePtr &device = entry.device;
        // Held devices and devices with a pending error are reported as they are, without an open.
        if (isHeld(device) || entry.errorPending) {
            states.append(QSharedPointer<HLDeviceState>::create(
                    device, entry.errorPending ? entry.lastError : TkError::success()));
            continue;
        }
        const bool busy = runningJob(device) != nullptr;
        // A device with an open already running is waited for again. OpenAll opens every closed
        // device, OpenUnidentified opens only devices without a serial, and any other mode opens
        // none beyond those already running.
        const bool open = busy || (openMode == OpenAll && !device->isOpened())
                || (openMode == OpenUnidentified && !device->hasSerial());
        if (open)
            jobs.append(startOpen(device));
        else
            states.append(QSharedPointer<HLDeviceState>::create(device, TkError::success()));
    }
    const QList<JobPtr> ended = waitJobs(jobs);
    // States for opened devices are appended after the others, so the list does not follow table
    // order.
    for (const JobPtr &job : qAsConst(jobs))
        states.append(QSharedPointer<HLDeviceState>::create(job->device(), jobError(job, ended)));
    dropEndedJobs();
    emit devStateListUpdate(states);
}
