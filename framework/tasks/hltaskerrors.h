#pragma once

#include "measurement/core/tkerror.h"

#include <QCoreApplication>

// Failures of user-started operations themselves (type "HL").
class HLTaskErrors
{
    Q_DECLARE_TR_FUNCTIONS(HLTaskErrors)

public:
    HLTaskErrors() = delete;

    // The user cancelled the operation before it was done.
    static TkError cancelled();
};
