#pragma once

#include "measurement/core/devicenetsvcrecord.h"
#include "measurement/core/tkerror.h"

#include <QObject>
#include <QSharedPointer>

class QThread;

namespace TkMeas {

// Base of a discovery browser that runs its browsing work in a thread of its
// own. The stop operations are meant for other threads than the browser's.
class DeviceNetworkBrowser : public QObject
{
    Q_OBJECT

public:
    enum class Event { Added, Updated, Removed };
    Q_ENUM(Event)

    explicit DeviceNetworkBrowser(QObject *parent = nullptr);
    ~DeviceNetworkBrowser() override;

    bool isStopRequested() const { return m_stopRequested; }
    bool isRunning() const { return m_thread != nullptr; }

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
    // The browsing work; returns when it is done or a stop was requested.
    virtual void browse() = 0;

private slots:
    void startPorcessing();

private:
    volatile bool m_stopRequested = false;
    QThread *m_thread = nullptr;
};

} // namespace TkMeas
