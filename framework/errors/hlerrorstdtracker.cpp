/*
 * Keeps the first reported error under a mutex and forwards every error, queued, to the
 * indication.
 */
#include "framework/errors/hlerrorstdtracker.h"

#include "framework/errors/hlerrorindication.h"

HLErrorStdTracker::HLErrorStdTracker(QObject *parent, HLErrorIndication *indication)
    : QObject(parent)
{
    if (indication) {
        // Queued, so showError runs in the indication's thread even when addError is called from a
        // worker.
        connect(this, &HLErrorStdTracker::errorOccured, indication, &HLErrorIndication::showError,
                Qt::QueuedConnection);
    }
}

void HLErrorStdTracker::addError(QSharedPointer<const HLErrorDescription> err)
{
    emit errorOccured(err);
    QMutexLocker locker(&m_mutex);
    // Later errors are still shown but do not replace the kept one until clear().
    if (!m_first)
        m_first = err;
}

TkError HLErrorStdTracker::error() const
{
    QMutexLocker locker(&m_mutex);
    return m_first ? m_first->error() : TkError::success();
}

void HLErrorStdTracker::clear()
{
    QMutexLocker locker(&m_mutex);
    m_first.reset();
}
