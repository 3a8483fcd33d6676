#include "framework/devices/hldevicesopencontext.h"

HLDevicesOpenContext::HLDevicesOpenContext(const TkMeas::DeviceRef *ref, QObject *parent)
    : QObject(parent)
    , m_requests{ref}
{ }

QList<QSharedPointer<HLDeviceState>> HLDevicesOpenContext::waitStates()
{
    QMutexLocker locker(&m_mutex);
    while (!m_done)
        m_doneCondition.wait(&m_mutex);
    return m_results;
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
