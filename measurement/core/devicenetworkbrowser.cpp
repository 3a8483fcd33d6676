#include "measurement/core/devicenetworkbrowser.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace TkMeas {

DeviceNetworkBrowser::DeviceNetworkBrowser(QObject *parent)
    : QObject(parent)
{
    connect(this, &DeviceNetworkBrowser::startPorcessingRequest, this,
            &DeviceNetworkBrowser::startPorcessing, Qt::QueuedConnection);
}

DeviceNetworkBrowser::~DeviceNetworkBrowser()
{
    stop();
}

void DeviceNetworkBrowser::start()
{
    if (m_thread)
        return;
    m_thread = new QThread;
    m_thread->start(QThread::InheritPriority);
    setParent(nullptr);
    moveToThread(m_thread);
    m_stopRequested = false;
    emit startPorcessingRequest();
}

void DeviceNetworkBrowser::startPorcessing()
{
    browse();
    if (QCoreApplication *app = QCoreApplication::instance())
        moveToThread(app->thread());
}

void DeviceNetworkBrowser::stopRequest()
{
    if (!m_thread)
        return;
    m_stopRequested = true;
    m_thread->quit();
}

bool DeviceNetworkBrowser::stopWiat(unsigned long time)
{
    if (!m_thread)
        return true;
    if (!m_thread->wait(time))
        return false;
    delete m_thread;
    m_thread = nullptr;
    return true;
}

bool DeviceNetworkBrowser::stopWiat()
{
    return stopWiat(ULONG_MAX);
}

bool DeviceNetworkBrowser::stop(unsigned long time)
{
    if (!m_thread)
        return true;
    if (!m_stopRequested)
        stopRequest();
    return stopWiat(time);
}

bool DeviceNetworkBrowser::stop()
{
    return stop(ULONG_MAX);
}

} // namespace TkMeas
