#pragma once

#include "measurement/core/enumnamedvalue.h"

#include <QCoreApplication>
#include <QList>

namespace TkMeas {

// When a setpoint trips: never, above the upper threshold, below the under
// threshold, outside or inside the band between them.
class KaSetpointConditionType : public EnumNamedValue<QString>
{
public:
    virtual bool usesUpper() const = 0;
    virtual bool usesUnder() const = 0;
    virtual int code() const = 0;
};

class KaSetpointConditionTypes
{
    Q_DECLARE_TR_FUNCTIONS(TkMeas::KaSetpointConditionTypes)
public:
    static const KaSetpointConditionType &disabled();
    static const KaSetpointConditionType &above();
    static const KaSetpointConditionType &below();
    static const KaSetpointConditionType &outOfBand();
    static const KaSetpointConditionType &inBand();

    static const QList<const KaSetpointConditionType *> &all();
    // Codes 1 to 4; every other code is disabled.
    static const KaSetpointConditionType &fromCode(int code);
};

} // namespace TkMeas
