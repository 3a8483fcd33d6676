/*
 * Waits in short nested event loops, each ended by a single-shot timer, and checks the condition
 * again between them.
 */
#include "framework/tasks/hleventwait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

bool HLEventWait::until(const std::function<bool()> &done, int timeoutMs, int sliceMs)
{
    const QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                : QDeadlineTimer(timeoutMs));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        const qint64 left = deadline.remainingTime();
        // A forever deadline reports -1 remaining, so whole slices run; with 7 ms left and 20 ms
        // slices, the last slice lasts 7 ms.
        slice(left < 0 ? sliceMs : int(qMin<qint64>(sliceMs, left)));
    }
    return true;
}

void HLEventWait::slice(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
