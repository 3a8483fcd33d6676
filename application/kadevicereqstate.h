#pragma once

#include "measurement/core/tkerror.h"

#include <QMutex>
#include <QObject>

// The reply to one request of a view to a module: finished once, with the
// module's answer. Created by the view in its thread; the device task calls
// finish() in its own thread, so the signal arrives queued in the view.
class KaDeviceReqState : public QObject
{
    Q_OBJECT

public:
    explicit KaDeviceReqState(QObject *parent = nullptr);

    bool isFinished() const;
    TkError error() const;

    // The first call stores err and emits finished(err); later calls do
    // nothing.
    void finish(const TkError &err);

signals:
    void finished(TkError err);

private:
    mutable QMutex m_mutex;
    bool m_finished = false;
    TkError m_error;
};
