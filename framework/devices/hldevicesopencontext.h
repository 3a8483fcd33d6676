#pragma once

#include "framework/devices/hldevicestate.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QWaitCondition>

#include <memory>
#include <vector>

namespace TkMeas {
class DeviceRef;
}

// A one-off request to open references now; the requester blocks in
// waitStates() (never in the monitor thread) until the monitor answers.
// Holds its own copies of the references, so a requester that stops waiting
// may go away before the answer is in.
class HLDevicesOpenContext : public QObject
{
    Q_OBJECT

public:
    HLDevicesOpenContext(const TkMeas::DeviceRef *ref, QObject *parent = nullptr);
    ~HLDevicesOpenContext() override;

    const QList<const TkMeas::DeviceRef *> &requests() const { return m_requests; }
    QList<QSharedPointer<HLDeviceState>> waitStates();
    // At most timeoutMs; false when the answer is not in yet.
    bool waitStates(int timeoutMs, QList<QSharedPointer<HLDeviceState>> &states);

signals:
    void finished();

public slots:
    void setStates(QList<QSharedPointer<HLDeviceState>> devstates);

private:
    std::vector<std::unique_ptr<TkMeas::DeviceRef>> m_refs;
    QList<const TkMeas::DeviceRef *> m_requests;
    QList<QSharedPointer<HLDeviceState>> m_results;
    bool m_done = false;
    QWaitCondition m_doneCondition;
    QMutex m_mutex;
};

Q_DECLARE_METATYPE(QSharedPointer<HLDevicesOpenContext>)
