/*
 * Declares the gate classes. Each concrete gate exposes its kind through a static type(). The
 * inherited constructors build a gate with any kind, and clone() rebuilds it through that kind's
 * create().
 */
#pragma once

#include "measurement/config/kalogicelementconfig.h"

namespace TkMeas {

// A gate: its output is computed from the elements in its input slots.
class KaLogicElementConfigGate : public KaLogicElementConfig
{
    Q_OBJECT
public:
    using KaLogicElementConfig::KaLogicElementConfig;
    KaLogicElementConfig *clone(KaLogicScheme *scheme) const override;
};

class KaLogicElementConfigAnd : public KaLogicElementConfigGate
{
    Q_OBJECT
public:
    KaLogicElementConfigAnd(KaLogicScheme *scheme, int id);
    static const KaLogicElementType &type();
};

class KaLogicElementConfigOr : public KaLogicElementConfigGate
{
    Q_OBJECT
public:
    KaLogicElementConfigOr(KaLogicScheme *scheme, int id);
    static const KaLogicElementType &type();
};

class KaLogicElementConfigNot : public KaLogicElementConfigGate
{
    Q_OBJECT
public:
    KaLogicElementConfigNot(KaLogicScheme *scheme, int id);
    static const KaLogicElementType &type();
};

} // namespace TkMeas
