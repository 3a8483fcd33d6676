#pragma once

#include "measurement/core/enumnamedvalue.h"

namespace TkMeas {

// A physical unit. A value v in this unit is v * multiplier() + offset() in
// the base unit of the same quantity. Units are singletons of TkMeas::Units
// and compare by identity.
class Unit : public EnumNamedValue<QString>
{
public:
    QString displayName() const override { return name(); }
    ~Unit() override = default;
    virtual QString symbol() const = 0;
    virtual QString name() const = 0;
    virtual QString pluralName() const { return name(); }
    virtual QString asciiSymbol() const { return symbol(); }
    virtual double multiplier() const { return 1.0; }
    virtual double offset() const { return 0.0; }
    virtual const Unit &baseUnit() const = 0;

    double toBase(double value) const { return value * multiplier() + offset(); }
    double fromBase(double value) const { return (value - offset()) / multiplier(); }

    bool operator==(const Unit &other) const { return this == &other; }
    bool operator!=(const Unit &other) const { return this != &other; }

protected:
    constexpr Unit() = default;
};

} // namespace TkMeas
