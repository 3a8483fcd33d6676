#pragma once

#include <QMutex>
#include <QVariant>
#include <QWaitCondition>

// A question that a worker thread asks the GUI thread and waits for: the
// worker holds mutex, hands the request to an HLResponseRequestProcessor and
// waits on answered.
struct HLResponseRequest
{
    QMutex mutex;
    QWaitCondition answered;
    QVariant question;
    QVariant answer;
};
