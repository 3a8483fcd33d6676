#pragma once

#include "measurement/core/enumnamedvalue.h"

#include <QMetaType>

// An FFT window type: a stable id, a translated name and the window code,
// which is the index of the window function in the spectrum math's table.
class HLConfigMathWindowType : public TkMeas::EnumNamedValue<QString>
{
public:
    QString id() const override = 0;
    QString displayName() const override = 0;
    ~HLConfigMathWindowType() override = default;
    virtual int windowCode() const = 0;

protected:
    HLConfigMathWindowType() = default;
};

Q_DECLARE_METATYPE(const HLConfigMathWindowType *)
