#pragma once

#include "measurement/core/tkerror.h"

#include <QObject>
#include <QVector>

#include <memory>

namespace TkMeas {

class Device;
class DeviceTypeInfo;
class DevOutSyncModeImpl;
class DevOutSyncStatusTracker;

// The synchronous output engine of a device with analog or digital outputs:
// its state, the mode implementation that runs the output, the tracker of
// what the output reports, and one buffer per output channel. No device of
// this system has one; the device base stops it on close and sizes it for a
// new device type.
class DevOutSyncEngine : public QObject
{
    Q_OBJECT
public:
    enum State { Idle = 0, Starting = 2, Running = 3, Stopping = 4, Stopped = 5 };
    static constexpr int defaultStopTimeoutMs = 30000;

    // device is asked whether a final step follows a stop; it may be null.
    explicit DevOutSyncEngine(const Device *device, QObject *parent = nullptr);
    ~DevOutSyncEngine() override;

    int state() const { return m_state; }
    bool isRunning() const { return m_state >= Starting && m_state <= Stopping; }
    DevOutSyncModeImpl *modeImpl() const { return m_modeImpl.get(); }
    DevOutSyncStatusTracker *statusTracker() const { return m_tracker.get(); }
    // The engine owns the implementation; its reports go to the tracker.
    void setModeImpl(std::unique_ptr<DevOutSyncModeImpl> impl);
    // The longest wait for a running output to stop.
    void setStopTimeout(int ms) { m_stopTimeoutMs = ms; }
    int stopTimeout() const { return m_stopTimeoutMs; }

    // Stops a running output (waiting for it at most stopTimeout()), then,
    // when err is still success, lets the mode implementation finish, runs the
    // device's final step when it needs one and goes idle. A stop that fails
    // leaves the state as it was, with the error in err.
    void stop(TkError &err);
    // Sizes the per-channel buffers for the output channels of type; a buffer
    // is reallocated only when it grows beyond its capacity.
    void resizeBuffers(const DeviceTypeInfo *type);
    const QVector<QVector<double>> &dacBuffers() const { return m_dacBuffers; }
    const QVector<QVector<quint32>> &digBuffers() const { return m_digBuffers; }

    static TkError stopTimeoutError(int ms);

protected:
    void setState(int state) { m_state = state; }
    // The engine's own stop of an output without mode implementation.
    virtual void protStopAndWait(int timeoutMs, TkError &err);
    // The device's last step after a stop.
    virtual void protFinalStep(TkError &err);

private:
    void releaseModeImpl(TkError &err);

    const Device *m_device;
    int m_state = Idle;
    std::unique_ptr<DevOutSyncModeImpl> m_modeImpl;
    std::unique_ptr<DevOutSyncStatusTracker> m_tracker;
    QVector<QVector<double>> m_dacBuffers;
    QVector<QVector<quint32>> m_digBuffers;
    int m_stopTimeoutMs = defaultStopTimeoutMs;
};

} // namespace TkMeas
