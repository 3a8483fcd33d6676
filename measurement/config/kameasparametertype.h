#pragma once

#include "measurement/core/enumnamedvalue.h"

#include <QCoreApplication>
#include <QList>

namespace TkMeas {

// The detector of a measurement (RMS, peak-to-peak, peak).
class KaMeasParameterType : public EnumNamedValue<QString>
{
public:
    virtual int code() const = 0;
};

class KaMeasParameterTypes
{
    Q_DECLARE_TR_FUNCTIONS(TkMeas::KaMeasParameterTypes)
public:
    static const KaMeasParameterType &rms();
    static const KaMeasParameterType &pp();
    static const KaMeasParameterType &peak();
    // 1 RMS, 2 peak-to-peak, 3 peak; null for any other code.
    static const KaMeasParameterType *fromCode(int code);
};

} // namespace TkMeas
