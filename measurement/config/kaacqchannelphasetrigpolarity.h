#pragma once

#include "measurement/core/enumnamedvalue.h"

#include <QCoreApplication>
#include <QList>

namespace TkMeas {

// The edge of the key mark that a phase trigger reacts to.
class KaAcqChannelPhaseTrigPolarity : public EnumNamedValue<QString>
{
public:
    virtual int code() const = 0;
};

class KaAcqChannelPhaseTrigPolarities
{
    Q_DECLARE_TR_FUNCTIONS(TkMeas::KaAcqChannelPhaseTrigPolarities)
public:
    static const KaAcqChannelPhaseTrigPolarity &projection();
    static const KaAcqChannelPhaseTrigPolarity &notch();

    static const QList<const KaAcqChannelPhaseTrigPolarity *> &all();
    // Null for a code that names no value.
    static const KaAcqChannelPhaseTrigPolarity *fromCode(int code);
};

} // namespace TkMeas
