#pragma once

#include "framework/errors/hlerrordescription.h"

// Where a background task hands its errors to whoever watches it.
class HLErrorTracker
{
public:
    virtual ~HLErrorTracker() = default;
    virtual void addError(QSharedPointer<const HLErrorDescription> err) = 0;
    // By value: the kept error may be cleared by another thread meanwhile.
    virtual TkError error() const = 0;
    virtual void clear() = 0;

    void addErrorMsg(const QString &msg, const TkError &err);
};
