#pragma once

#include <QList>
#include <QVector>

namespace TkMeas {

class KaModuleFault;

// One diagnostic ADC reading; channel selects the description among the
// module type's diagnostic channels.
struct KaDiagnosticAdcValue
{
    int channel = 0;
    bool valid = false;
    bool flag1 = false;
    bool flag2 = false;
    float value = 0;
};

// The diagnostics block of a module: active faults and warnings, ADC values.
struct KaModuleDiagnostic
{
    QList<const KaModuleFault *> faults;
    QVector<KaDiagnosticAdcValue> adcValues;
};

} // namespace TkMeas
