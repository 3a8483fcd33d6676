#pragma once

#include "measurement/core/devoutsyncmodeimpl.h"

#include <memory>

namespace TkMeas {

class DevOutSyncStreamThread;

// The stream form: a stream thread keeps feeding the output while it runs;
// its underflows and errors are this form's.
class DevOutSyncModeImplStream : public DevOutSyncModeImpl
{
    Q_OBJECT
public:
    // Takes ownership of the thread object.
    explicit DevOutSyncModeImplStream(std::unique_ptr<DevOutSyncStreamThread> thread,
                                      QObject *parent = nullptr);
    ~DevOutSyncModeImplStream() override;

    DevOutSyncStreamThread *streamThread() const { return m_thread.get(); }
    void start();
    void stopRequest() override;
    bool waitStopped(int ms) override;

private:
    std::unique_ptr<DevOutSyncStreamThread> m_thread;
};

} // namespace TkMeas
