#include "framework/devices/hldevicesmonitor.h"

#include "framework/devices/bgdeviceopentask.h"
#include "framework/devices/hldeviceplugin.h"
#include "framework/devices/hldeviceregistry.h"
#include "framework/devices/hldeviceslogging.h"
#include "framework/errors/hlerrors.h"
#include "framework/tasks/hleventwait.h"
#include "measurement/core/device.h"
#include "measurement/core/deviceref.h"
#include "measurement/core/devicesresolver.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>

struct HLDevicesMonitor::DeviceEntry
{
    explicit DeviceEntry(const DevicePtr &dev)
        : device(dev)
    { }
    DevicePtr device;
    QElapsedTimer restartTimer;
    bool errorPending = false;
    TkError lastError;
};

namespace {

void registerMetaTypes()
{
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
        if (plugin)
            resolvers.append(plugin->devicesResolver());
    }
    return resolvers;
}

HLDeviceTracker *firstAnswering(const QList<HLDeviceTracker *> &trackers,
                                const TkMeas::Device *device, bool exactly)
{
    for (HLDeviceTracker *tracker : trackers) {
        const int answer = tracker->reference()->checkDevice(device);
        if (exactly ? answer == 1 : answer != 0)
            return tracker;
    }
    return nullptr;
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
        if (resolver && !m_resolvers.contains(resolver))
            m_resolvers.append(resolver);
    }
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
    m_thread->start(QThread::InheritPriority);
    moveToThread(m_thread.get());
    m_pool->setMaxThreadCount(maxParallelOpens);
}

HLDevicesMonitor *HLDevicesMonitor::instance()
{
    return HLDeviceRegistry::monitor();
}

HLDevicesMonitor::~HLDevicesMonitor()
{
    if (m_thread->isRunning()) {
        m_thread->quit();
        if (!m_thread->wait(2000)) {
            qCWarning(lcDevices) << "Device monitor thread still busy at exit, left running";
            (void)m_thread.release();
            (void)m_pool.release();
        }
    }
    if (m_pool && !m_pool->waitForDone(2000)) {
        qCWarning(lcDevices) << "Device opens still running at exit, left running";
        (void)m_pool.release();
    }
    qDeleteAll(m_deviceEntries);
}

void HLDevicesMonitor::start()
{
    emit startRequested();
}

void HLDevicesMonitor::stop()
{
    emit stopRequested();
    // Wait in slices: the clients may need this thread's events to stop.
    auto waitFor = [this](int ms) {
        HLEventWait::until([this] { return !m_thread->isRunning(); }, ms);
        m_thread->wait(100);
        return !m_thread->isRunning();
    };
    if (waitFor(m_stopTimeoutMs))
        return;
    qCWarning(lcDevices).nospace()
            << "Device monitor did not stop within " << m_stopTimeoutMs << " ms: " << m_trackerCount
            << " tracked client(s) did not ask to stop; "
            << "ending the monitor thread without them";
    m_thread->quit();
    if (!waitFor(2000))
        qCWarning(lcDevices) << "Device monitor thread is still busy with a device open";
}

bool HLDevicesMonitor::isThreadRunning() const
{
    return m_thread->isRunning();
}

void HLDevicesMonitor::requestDeviceTrack(std::shared_ptr<HLDeviceTracker> tracker)
{
    if (!tracker)
        return;
    emit startDeviceTrackRequested(tracker);
    // Connected here, not when the track starts: a client that asks to stop
    // at once is still heard, and its request queues up behind the start.
    connect(tracker.get(), &HLDeviceTracker::deviceStopTrackRequest, this,
            &HLDevicesMonitor::stopDeviceTrack, Qt::QueuedConnection);
}

void HLDevicesMonitor::requestOpenDevs(QSharedPointer<HLDevicesOpenContext> ctx, bool closeOthers)
{
    emit openDevsRequested(ctx, closeOthers);
}

void HLDevicesMonitor::requestCloseIfUnused(QSharedPointer<TkMeas::Device> device)
{
    if (device)
        emit closeIfUnusedRequested(device);
}

void HLDevicesMonitor::onStart()
{
    Q_ASSERT(QThread::currentThread() == thread());
    updatePass(OpenUnidentified, {});
    m_tickTimerId = startTimer(tickMs, Qt::CoarseTimer);
}

void HLDevicesMonitor::onStop()
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_tickTimerId > 0) {
        killTimer(m_tickTimerId);
        m_tickTimerId = 0;
    }
    closeUnused({});
    m_stopping = true;
    const QList<HLDeviceTracker *> waiting = m_waitingTrackers;
    const QList<HLDeviceTracker *> connected = m_connectedTrackers;
    for (HLDeviceTracker *tracker : waiting)
        emit tracker->devicesMonitorStopped();
    for (HLDeviceTracker *tracker : connected)
        emit tracker->devicesMonitorStopped();
    quitIfIdle();
}

void HLDevicesMonitor::timerEvent(QTimerEvent *event)
{
    Q_ASSERT(QThread::currentThread() == thread());
    Q_UNUSED(event)
    dropEndedJobs();
    if (!m_lastPass.isValid() || m_lastPass.elapsed() > passIntervalMs || m_passRequested)
        updatePass(OpenUnidentified, {});
}

HLDeviceTracker *HLDevicesMonitor::trackerFromSender() const
{
    // Only compared until it is known to be one of ours.
    const QObject *object = sender();
    for (const auto &tracker : m_allTrackers) {
        if (tracker.get() == object)
            return tracker.get();
    }
    return nullptr;
}

void HLDevicesMonitor::startDeviceTrack(std::shared_ptr<HLDeviceTracker> tracker)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_allTrackers.append(tracker);
    tracker->clearDevice();
    connect(tracker.get(), &HLDeviceTracker::deviceErrorOccured, this,
            &HLDevicesMonitor::onDeviceError);
    m_waitingTrackers.append(tracker.get());
    m_passRequested = true;
    updateTrackerCount();
}

void HLDevicesMonitor::stopDeviceTrack()
{
    Q_ASSERT(QThread::currentThread() == thread());
    HLDeviceTracker *tracker = trackerFromSender();
    if (!tracker)
        return;
    disconnect(tracker, nullptr, this, nullptr);
    releaseTrackerDevice(tracker);
    m_connectedTrackers.removeAll(tracker);
    m_waitingTrackers.removeAll(tracker);
    const auto it = std::find_if(m_allTrackers.begin(), m_allTrackers.end(),
                                 [tracker](const auto &t) { return t.get() == tracker; });
    if (it != m_allTrackers.end()) {
        const std::shared_ptr<HLDeviceTracker> kept = *it;
        m_allTrackers.erase(it);
        updateTrackerCount();
        emit kept->deviceTrackStopped();
    }
    if (m_stopping)
        quitIfIdle();
}

void HLDevicesMonitor::onDeviceError(TkError err)
{
    Q_ASSERT(QThread::currentThread() == thread());
    HLDeviceTracker *tracker = trackerFromSender();
    if (!tracker)
        return;
    const DevicePtr device = tracker->device();
    releaseTrackerDevice(tracker);
    if (device) {
        qCDebug(lcDevices) << "device error" << device->devStr();
        const int index = knownIndex(device);
        if (index >= 0) {
            DeviceEntry *entry = m_deviceEntries.at(index);
            entry->errorPending = true;
            entry->restartTimer.start();
            entry->lastError = err;
        }
    }
    if (m_connectedTrackers.removeAll(tracker) > 0)
        m_waitingTrackers.append(tracker);
}

void HLDevicesMonitor::releaseTrackerDevice(HLDeviceTracker *tracker)
{
    const DevicePtr device = tracker->device();
    if (!device)
        return;
    tracker->clearDevice();
    device->close();
    m_devicesInUse.removeAll(device);
    m_lostDevices.removeAll(device);
}

void HLDevicesMonitor::quitIfIdle()
{
    if (!m_waitingTrackers.isEmpty() || !m_connectedTrackers.isEmpty())
        return;
    qCDebug(lcDevices) << "Device monitor quit";
    m_thread->quit();
}

int HLDevicesMonitor::knownIndex(const DevicePtr &device) const
{
    return m_knownDevices.indexOf(device);
}

void HLDevicesMonitor::updateTrackerCount()
{
    m_trackerCount = int(m_allTrackers.size());
}

HLDevicesMonitor::JobPtr HLDevicesMonitor::runningJob(const DevicePtr &device) const
{
    for (const JobPtr &job : m_runningJobs) {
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
    task->setAutoDelete(true);
    job->setTask(task);
    m_runningJobs.append(job);
    m_pool->start(task, 0);
    return job;
}

QList<HLDevicesMonitor::JobPtr> HLDevicesMonitor::waitJobs(const QList<JobPtr> &jobs)
{
    QList<JobPtr> ended;
    const QDeadlineTimer deadline(m_openTimeoutMs);
    for (const JobPtr &job : jobs) {
        if (job->wait(deadline)) {
            ended.append(job);
            continue;
        }
        // Still queued behind hung opens: take it back, it is retried later.
        QRunnable *task = job->task();
        if (task && m_pool->tryTake(task)) {
            delete task;
            job->cancelNotStarted(HLErrors::deviceOpenTimeout());
        }
    }
    return ended;
}

TkError HLDevicesMonitor::jobError(const JobPtr &job, const QList<JobPtr> &ended) const
{
    return ended.contains(job) ? job->error() : HLErrors::deviceOpenTimeout();
}

void HLDevicesMonitor::dropEndedJobs()
{
    m_runningJobs.erase(std::remove_if(m_runningJobs.begin(), m_runningJobs.end(),
                                       [](const JobPtr &job) { return job->isDone(); }),
                        m_runningJobs.end());
}

void HLDevicesMonitor::updatePass(OpenMode mode, const QList<const TkMeas::DeviceRef *> &extraRefs)
{
    Q_ASSERT(QThread::currentThread() == thread());
    Q_UNUSED(mode)
    dropEndedJobs();
    QList<const TkMeas::DeviceRef *> refs = extraRefs;
    for (HLDeviceTracker *tracker : qAsConst(m_connectedTrackers))
        refs.append(tracker->reference());
    for (HLDeviceTracker *tracker : qAsConst(m_waitingTrackers))
        refs.append(tracker->reference());

    // A device that two resolvers return is handled once.
    QList<DevicePtr> devices;
    for (TkMeas::DevicesResolver *resolver : qAsConst(m_resolvers)) {
        for (const DevicePtr &device : resolver->resolveDevices(refs, true)) {
            if (device && !devices.contains(device))
                devices.append(device);
        }
    }

    QList<DeviceEntry *> newEntries;
    QList<DevicePtr> newInUse;
    QList<DevicePtr> matched;
    QList<JobPtr> jobs;
    for (const DevicePtr &device : qAsConst(devices)) {
        const int index = knownIndex(device);
        DeviceEntry *entry = nullptr;
        const bool isNew = index < 0;
        if (isNew) {
            entry = new DeviceEntry(device);
            qCDebug(lcDevices) << "new device" << device->devStr();
        } else {
            entry = m_deviceEntries.takeAt(index);
            m_knownDevices.removeAt(index);
        }
        newEntries.append(entry);

        if (m_devicesInUse.removeOne(device)) {
            newInUse.append(device);
            continue;
        }
        // Back after it was lost: its tracker still holds it and was told
        // once; it stays lost (not in use again, so not told a second time)
        // until the tracker lets it go.
        if (m_lostDevices.contains(device))
            continue;
        // An open of an earlier pass has not ended yet.
        if (runningJob(device))
            continue;

        bool needsMatch = isNew;
        if (!isNew && entry->errorPending) {
            if (entry->restartTimer.elapsed() > restartDelayMs) {
                entry->errorPending = false;
                qCDebug(lcDevices) << "restart device" << device->devStr();
                needsMatch = true;
            }
        } else if (!isNew) {
            needsMatch = m_passRequested;
        }
        if (!needsMatch)
            continue;
        if (!firstAnswering(m_waitingTrackers, device.data(), false))
            continue;
        if (!device->isOpened())
            jobs.append(startOpen(device));
        matched.append(device);
    }

    if (!matched.isEmpty()) {
        const QList<JobPtr> ended = waitJobs(jobs);
        for (const DevicePtr &device : qAsConst(matched)) {
            const auto jobIt = std::find_if(jobs.cbegin(), jobs.cend(), [&device](const JobPtr &j) {
                return j->device() == device;
            });
            const JobPtr job = jobIt == jobs.cend() ? nullptr : *jobIt;
            // An open that did not end is not asked about: the device may be
            // busy inside it.
            const bool opened
                    = job ? ended.contains(job) && device->isOpened() : device->isOpened();
            if (opened) {
                HLDeviceTracker *tracker = firstAnswering(m_waitingTrackers, device.data(), true);
                if (tracker) {
                    newInUse.append(device);
                    m_waitingTrackers.removeOne(tracker);
                    m_connectedTrackers.append(tracker);
                    tracker->setDevice(device);
                } else {
                    device->close();
                }
                continue;
            }
            const auto entryIt
                    = std::find_if(newEntries.cbegin(), newEntries.cend(),
                                   [&device](const DeviceEntry *e) { return e->device == device; });
            if (entryIt == newEntries.cend() || !job)
                continue;
            const TkError err = jobError(job, ended);
            (*entryIt)->errorPending = true;
            (*entryIt)->restartTimer.start();
            (*entryIt)->lastError = err;
            if (HLDeviceTracker *tracker = firstAnswering(m_waitingTrackers, device.data(), true))
                tracker->notifyOpenError(device, err);
        }
    }
    dropEndedJobs();

    for (const DevicePtr &device : qAsConst(m_devicesInUse)) {
        const auto it
                = std::find_if(m_connectedTrackers.cbegin(), m_connectedTrackers.cend(),
                               [&device](HLDeviceTracker *t) { return t->device() == device; });
        if (it != m_connectedTrackers.cend()) {
            (*it)->notifyDisconnected();
            m_lostDevices.append(device);
        }
    }
    m_devicesInUse = newInUse;
    m_passRequested = false;
    m_lastPass.start();

    QMutexLocker locker(&m_lock);
    qDeleteAll(m_deviceEntries);
    m_knownDevices = devices;
    m_deviceEntries = newEntries;
}

void HLDevicesMonitor::closeUnused(QList<const TkMeas::DeviceRef *> exceptionList)
{
    for (const DevicePtr &device : qAsConst(m_knownDevices)) {
        if (isInUse(device) || !device->isOpened())
            continue;
        const bool excepted = std::any_of(exceptionList.cbegin(), exceptionList.cend(),
                                          [&device](const TkMeas::DeviceRef *ref) {
                                              return ref->checkDevice(device.data()) == 1;
                                          });
        if (!excepted)
            device->close();
    }
    emit closeUnusedFinish();
}

void HLDevicesMonitor::closeUnused()
{
    closeUnused(QList<const TkMeas::DeviceRef *>());
}

void HLDevicesMonitor::closeIfUnused(QSharedPointer<TkMeas::Device> device)
{
    if (device && !isInUse(device) && device->isOpened())
        device->close();
}

bool HLDevicesMonitor::isInUse(const DevicePtr &device) const
{
    if (runningJob(device) || m_devicesInUse.contains(device) || m_lostDevices.contains(device))
        return true;
    return std::any_of(m_connectedTrackers.cbegin(), m_connectedTrackers.cend(),
                       [&device](HLDeviceTracker *t) { return t->device() == device; });
}

void HLDevicesMonitor::openDevs(QSharedPointer<HLDevicesOpenContext> ctx, bool closeOthers)
{
    if (!ctx)
        return;
    const QList<const TkMeas::DeviceRef *> refs = ctx->requests();
    updatePass(NoOpen, refs);
    QList<QSharedPointer<HLDeviceState>> states;
    for (int i = 0; i < refs.size(); ++i)
        states.append(nullptr);
    QList<JobPtr> jobs;
    // Devices already open before this request, so not opened by it.
    QList<DevicePtr> openBefore;
    auto addJob = [this, &jobs, &openBefore](const DevicePtr &device) {
        if (device->isOpened() && !openBefore.contains(device))
            openBefore.append(device);
        const bool present = std::any_of(jobs.cbegin(), jobs.cend(), [&device](const JobPtr &j) {
            return j->device() == device;
        });
        if (!present)
            jobs.append(startOpen(device));
    };
    for (const DevicePtr &device : qAsConst(m_knownDevices)) {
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
            return refs.at(i)->checkDevice(job->device().data()) == 1;
        });
        if (it != jobs.end()) {
            const DevicePtr device = (*it)->device();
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
    for (int i = 0; i < m_knownDevices.size(); ++i) {
        const DevicePtr &device = m_knownDevices.at(i);
        const DeviceEntry *entry = m_deviceEntries.at(i);
        if (m_devicesInUse.contains(device) || m_lostDevices.contains(device)
            || entry->errorPending) {
            states.append(QSharedPointer<HLDeviceState>::create(
                    device, entry->errorPending ? entry->lastError : TkError::success()));
            continue;
        }
        const bool busy = runningJob(device) != nullptr;
        const bool open = busy || (openMode == OpenAll && !device->isOpened())
                || (openMode == OpenUnidentified && !device->hasSerial());
        if (open)
            jobs.append(startOpen(device));
        else
            states.append(QSharedPointer<HLDeviceState>::create(device, TkError::success()));
    }
    const QList<JobPtr> ended = waitJobs(jobs);
    for (const JobPtr &job : qAsConst(jobs))
        states.append(QSharedPointer<HLDeviceState>::create(job->device(), jobError(job, ended)));
    dropEndedJobs();
    emit devStateListUpdate(states);
}
