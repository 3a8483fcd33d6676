/*
 * The outcome of a background task: built by default it means success and not cancelled, and its
 * meta type declaration lets a QVariant carry it.
 */
#pragma once

#include "measurement/core/tkerror.h"

#include <QMetaType>

// How a background task ended.
struct HLFinishState
{
    HLFinishState() = default;
    HLFinishState(const TkError &error, bool cancelled)
        : error(error)
        , cancelled(cancelled)
    { }

    TkError error = TkError::success();
    bool cancelled = false;
};

Q_DECLARE_METATYPE(HLFinishState)
