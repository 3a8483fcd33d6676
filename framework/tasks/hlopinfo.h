#pragma once

#include <QMetaType>
#include <QString>

class HLCancelTrigger;
class HLOpTypeDescription;

// One running operation as the progress indication sees it: its kind, the id
// its starter chose, and how to cancel it (null when it cannot be cancelled).
struct HLOpInfo
{
    HLOpInfo() = default;
    HLOpInfo(const HLOpTypeDescription *type, const QString &opId, HLCancelTrigger *cancelTrigger)
        : type(type)
        , opId(opId)
        , cancelTrigger(cancelTrigger)
    { }

    const HLOpTypeDescription *type = nullptr;
    QString opId;
    HLCancelTrigger *cancelTrigger = nullptr;
};

Q_DECLARE_METATYPE(HLOpInfo)
