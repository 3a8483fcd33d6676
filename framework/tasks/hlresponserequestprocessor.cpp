#include "framework/tasks/hlresponserequestprocessor.h"

void HLResponseRequestProcessor::onRequst(HLResponseRequest *req)
{
    // The asking thread waits on the condition and so has released the mutex.
    QMutexLocker locker(&req->mutex);
    processRequest(req);
    req->answered.wakeAll();
}
