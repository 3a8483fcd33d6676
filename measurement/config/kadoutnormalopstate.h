#pragma once

#include "measurement/core/enumnamedvalue.h"

#include <QCoreApplication>
#include <QList>

namespace TkMeas {

// The state of a relay output while nothing drives it (the record flag bit: 0 or 1).
class KaDoutNormalOpState : public EnumNamedValue<QString>
{
public:
    virtual int code() const = 0;
};

class KaDoutNormalOpStates
{
    Q_DECLARE_TR_FUNCTIONS(TkMeas::KaDoutNormalOpStates)
public:
    static const KaDoutNormalOpState &normDeEnergized();
    static const KaDoutNormalOpState &normEnergized();

    static const QList<const KaDoutNormalOpState *> &all();
    // normDeEnergized for a code that names no other value.
    static const KaDoutNormalOpState &fromCode(int code);
};

} // namespace TkMeas
