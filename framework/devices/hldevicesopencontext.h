#pragma once

#include "framework/devices/hldevicestate.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QWaitCondition>

namespace TkMeas {
class DeviceRef;
}

// A one-off request to open references now; the requester blocks in
// waitStates() (never in the monitor thread) until the monitor answers.
class HLDevicesOpenContext : public QObject
{
    Q_OBJECT

public:
    HLDevicesOpenContext(const TkMeas::DeviceRef *ref, QObject *parent = nullptr);

    // Not owned; they must live until the answer is in.
    const QList<const TkMeas::DeviceRef *> &requests() const { return m_requests; }
    QList<QSharedPointer<HLDeviceState>> waitStates();

signals:
    void finished();

public slots:
    void setStates(QList<QSharedPointer<HLDeviceState>> devstates);

private:
    QList<const TkMeas::DeviceRef *> m_requests;
    QList<QSharedPointer<HLDeviceState>> m_results;
    bool m_done = false;
    QWaitCondition m_doneCondition;
    QMutex m_mutex;
};

Q_DECLARE_METATYPE(QSharedPointer<HLDevicesOpenContext>)
