#pragma once

#include <QMetaType>
#include <QString>

// How far a background task has come.
struct HLProgressState
{
    qint64 done = 0;
    qint64 total = 100;
    QString text; // the current step, may be empty
};

Q_DECLARE_METATYPE(HLProgressState)
