/*
 * Carries one open request to the monitor and its answer back: the constructor owns a copy of the
 * reference, setStates() stores the answer under the mutex and wakes every waiter, and
 * waitStates() blocks until that answer is in.
 */
#include "framework/devices/hldevicesopencontext.h"

#include "measurement/core/deviceref.h"

#include <QDeadlineTimer>

HLDevicesOpenContext::HLDevicesOpenContext(const TkMeas::DeviceRef *ref, QObject *parent)
    : QObject(parent)
{
    // A null reference stays a null entry, so requests() always holds one element.
    TkMeas::DeviceRef *copy = ref ? ref->clone() : nullptr;
    m_refs.emplace_back(copy);
    m_requests.append(copy);
}

HLDevicesOpenContext::~HLDevicesOpenContext() = default;

QList<QSharedPointer<HLDeviceState>> HLDevicesOpenContext::waitStates()
{
    QMutexLocker locker(&m_mutex);
    while (!m_done)
        m_doneCondition.wait(&m_mutex);
    return m_results;
}

bool HLDevicesOpenContext::waitStates(int timeoutMs, QList<QSharedPointer<HLDeviceState>> &states)
{
    const QDeadlineTimer deadline(qMax(timeoutMs, 0));
    QMutexLocker locker(&m_mutex);
    while (!m_done) {
        // Rechecked after a time-out, since the answer may land at that instant.
        if (!m_doneCondition.wait(&m_mutex, deadline) && !m_done)
            return false;
    }
    states = m_results;
    return true;
}

void HLDevicesOpenContext::setStates(QList<QSharedPointer<HLDeviceState>> devstates)
{
    {
        QMutexLocker locker(&m_mutex);
        m_results = devstates;
        m_done = true;
        m_doneCondition.wakeAll();
    }
    emit finished();
}
