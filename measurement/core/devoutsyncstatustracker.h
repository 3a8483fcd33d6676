#pragma once

#include "measurement/core/tkerror.h"

#include <QObject>

namespace TkMeas {

// Collects what the running synchronous output reports: underflows are
// passed on, and the last error is kept and announced.
class DevOutSyncStatusTracker : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    TkError lastError() const { return m_lastError; }

signals:
    void underflowOccured();
    void errorOccured(TkError err);

public slots:
    void setError(TkError err);

private:
    TkError m_lastError;
};

} // namespace TkMeas
