#pragma once

#include "measurement/core/enumnamedvalue.h"

#include <QCoreApplication>
#include <QList>

namespace TkMeas {

// A module fault (codes below 0x80) or warning (codes from 0x80); id() is the code.
class KaModuleFault : public EnumNamedValue<unsigned char>
{
public:
    bool isWarning() const { return id() >= 0x80; }

protected:
    constexpr KaModuleFault() = default;
};

class KaModuleFaults
{
    Q_DECLARE_TR_FUNCTIONS(TkMeas::KaModuleFaults)

public:
    static const KaModuleFault &clkinit();
    static const KaModuleFault &sdram();
    static const KaModuleFault &ethPhyRegs();
    static const KaModuleFault &ethPhyLb();
    static const KaModuleFault &noMezzFlash();
    static const KaModuleFault &noBoardFlash();
    static const KaModuleFault &noSwitch();
    static const KaModuleFault &switchData();
    static const KaModuleFault &gphyRegs();
    static const KaModuleFault &gphyLb();
    static const KaModuleFault &relayCurrent();
    static const KaModuleFault &overtemp();
    static const KaModuleFault &diagnAdcLdoRdy();
    static const KaModuleFault &diagnAdcCalRdy();
    static const KaModuleFault &usupRange();
    static const KaModuleFault &acqChFault();
    static const KaModuleFault &noBoardInfo();
    static const KaModuleFault &unknowDevtype();
    static const KaModuleFault &noMezzInfo();
    static const KaModuleFault &unknownFault();
    static const KaModuleFault &unknownWarn();

    // The 19 known values, without the two unknown ones.
    static const QList<const KaModuleFault *> &all();
    // The listed value with the code, else unknownFault or unknownWarn.
    static const KaModuleFault *byCode(unsigned char code);
    static const KaModuleFault *byCode(unsigned char code, const KaModuleFault *fallback);
};

} // namespace TkMeas
