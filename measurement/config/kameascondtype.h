#pragma once

#include "measurement/core/enumnamedvalue.h"

#include <QCoreApplication>
#include <QList>

namespace TkMeas {

// A condition of a measurement that a logic element of an event tests.
class KaMeasCondType : public EnumNamedValue<QString>
{
public:
    virtual int code() const = 0;
};

class KaMeasCondTypes
{
    Q_DECLARE_TR_FUNCTIONS(TkMeas::KaMeasCondTypes)
public:
    static const KaMeasCondType &alert();
    static const KaMeasCondType &danger();
    static const KaMeasCondType &failure();
    static const KaMeasCondType &changeThreshold();

    // alert, danger, failure, changeThreshold: the order of editors and of
    // the JSON lookup, not the order of the module codes.
    static const QList<const KaMeasCondType *> &all();
    // Module codes 1 failure, 2 alert, 3 danger, 4 change threshold; null
    // for any other code.
    static const KaMeasCondType *fromCode(int code);
};

} // namespace TkMeas
