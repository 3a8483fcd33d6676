/*
 * Wraps msg and err in a shared description and passes it to addError().
 */
#include "framework/errors/hlerrortracker.h"

void HLErrorTracker::addErrorMsg(const QString &msg, const TkError &err)
{
    addError(QSharedPointer<const HLErrorDescription>::create(msg, err));
}
