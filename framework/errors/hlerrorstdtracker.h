#pragma once

#include "framework/errors/hlerrortracker.h"

#include <QMutex>
#include <QObject>

class HLErrorIndication;

// Keeps the first error and forwards every error to the hub. Filled from
// worker threads, read from the GUI thread.
class HLErrorStdTracker : public QObject, public HLErrorTracker
{
    Q_OBJECT

public:
    HLErrorStdTracker(QObject *parent, HLErrorIndication *indication);

    void addError(QSharedPointer<const HLErrorDescription> err) override;
    TkError error() const override;
    void clear() override;

signals:
    void errorOccured(QSharedPointer<const HLErrorDescription> err);

private:
    mutable QMutex m_mutex;
    QSharedPointer<const HLErrorDescription> m_first;
};
