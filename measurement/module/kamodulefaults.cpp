/*
 * Defines each module fault and warning as one constant object built on its accessor's first call,
 * so every caller shares the same instance and values can be compared by address. Each accessor
 * defines a local class that fixes the code through the Fault template and supplies a translatable
 * display name. all() collects the listed values in code order, and byCode turns a raw code from a
 * diagnostics block into one of them through a 256-slot table built from all() on first use.
 */
#include "measurement/module/kamodulefaults.h"

#include <array>

namespace TkMeas {

namespace {

// Base for the local fault classes: the template argument is the code id() returns, so one local
// class needs only its display name.
template<unsigned char Code>
class Fault : public KaModuleFault
{
public:
    unsigned char id() const override { return Code; }
};

} // namespace

// Code 0x01; parseDiagnostic gives this code for bit 0 of the first fault register.
const KaModuleFault &KaModuleFaults::clkinit()
{
    class Clkinit final : public Fault<0x01>
    {
        QString displayName() const override { return tr("Clock system fault"); }
    };
    // A function-local static is built once, on the first call, even with several threads calling
    // at once; later calls return the same object.
    static const Clkinit value;
    return value;
}

const KaModuleFault &KaModuleFaults::sdram()
{
    class Sdram final : public Fault<0x02>
    {
        QString displayName() const override { return tr("SDRAM fault"); }
    };
    static const Sdram value;
    return value;
}

const KaModuleFault &KaModuleFaults::ethPhyRegs()
{
    class EthPhyRegs final : public Fault<0x03>
    {
        QString displayName() const override { return tr("Eth PHY access"); }
    };
    static const EthPhyRegs value;
    return value;
}

const KaModuleFault &KaModuleFaults::ethPhyLb()
{
    class EthPhyLb final : public Fault<0x04>
    {
        QString displayName() const override { return tr("Eth PHY loopback"); }
    };
    static const EthPhyLb value;
    return value;
}

const KaModuleFault &KaModuleFaults::noMezzFlash()
{
    class NoMezzFlash final : public Fault<0x05>
    {
        QString displayName() const override { return tr("Mezzanine flash not detected"); }
    };
    static const NoMezzFlash value;
    return value;
}

const KaModuleFault &KaModuleFaults::noBoardFlash()
{
    class NoBoardFlash final : public Fault<0x06>
    {
        QString displayName() const override { return tr("Carrier board flash not detected"); }
    };
    static const NoBoardFlash value;
    return value;
}

const KaModuleFault &KaModuleFaults::noSwitch()
{
    class NoSwitch final : public Fault<0x07>
    {
        QString displayName() const override { return tr("Ethrentet switch IC not detected"); }
    };
    static const NoSwitch value;
    return value;
}

const KaModuleFault &KaModuleFaults::switchData()
{
    class SwitchData final : public Fault<0x08>
    {
        QString displayName() const override { return tr("Ethrentet switch IC interface"); }
    };
    static const SwitchData value;
    return value;
}

const KaModuleFault &KaModuleFaults::gphyRegs()
{
    class GphyRegs final : public Fault<0x09>
    {
        QString displayName() const override { return tr("Gigabit PHY access"); }
    };
    static const GphyRegs value;
    return value;
}

const KaModuleFault &KaModuleFaults::gphyLb()
{
    class GphyLb final : public Fault<0x0A>
    {
        QString displayName() const override { return tr("Gigabit PHY loopback"); }
    };
    static const GphyLb value;
    return value;
}

const KaModuleFault &KaModuleFaults::relayCurrent()
{
    class RelayCurrent final : public Fault<0x0B>
    {
        QString displayName() const override { return tr("Relay current out of range"); }
    };
    static const RelayCurrent value;
    return value;
}

const KaModuleFault &KaModuleFaults::overtemp()
{
    class Overtemp final : public Fault<0x0C>
    {
        QString displayName() const override { return tr("Over-temperature"); }
    };
    static const Overtemp value;
    return value;
}

// Codes 0x0D and 0x0E have no value here, so byCode maps them to its fallback.
const KaModuleFault &KaModuleFaults::diagnAdcLdoRdy()
{
    class DiagnAdcLdoRdy final : public Fault<0x0F>
    {
        QString displayName() const override { return tr("Diagnostic ADC LDO not ready"); }
    };
    static const DiagnAdcLdoRdy value;
    return value;
}

const KaModuleFault &KaModuleFaults::diagnAdcCalRdy()
{
    class DiagnAdcCalRdy final : public Fault<0x10>
    {
        QString displayName() const override { return tr("Diagnostic ADC calibration not ready"); }
    };
    static const DiagnAdcCalRdy value;
    return value;
}

// Code 0x81, the first warning code: parseDiagnostic gives it for bit 0 of the first warning
// register.
const KaModuleFault &KaModuleFaults::usupRange()
{
    class UsupRange final : public Fault<0x81>
    {
        QString displayName() const override { return tr("Supply voltage out of range"); }
    };
    static const UsupRange value;
    return value;
}

const KaModuleFault &KaModuleFaults::acqChFault()
{
    class AcqChFault final : public Fault<0x82>
    {
        QString displayName() const override { return tr("Acquisition channel fault"); }
    };
    static const AcqChFault value;
    return value;
}

const KaModuleFault &KaModuleFaults::noBoardInfo()
{
    class NoBoardInfo final : public Fault<0x8A>
    {
        QString displayName() const override { return tr("No carrier board info"); }
    };
    static const NoBoardInfo value;
    return value;
}

const KaModuleFault &KaModuleFaults::unknowDevtype()
{
    class UnknowDevtype final : public Fault<0x8B>
    {
        QString displayName() const override { return tr("Unknown device type"); }
    };
    static const UnknowDevtype value;
    return value;
}

const KaModuleFault &KaModuleFaults::noMezzInfo()
{
    class NoMezzInfo final : public Fault<0x8C>
    {
        QString displayName() const override { return tr("No mezzanine board info"); }
    };
    static const NoMezzInfo value;
    return value;
}

// Code 0x00 stays out of all(), so the lookup table never holds it and byCode(0x00) returns the
// fallback, by default this same value.
const KaModuleFault &KaModuleFaults::unknownFault()
{
    class UnknownFault final : public Fault<0x00>
    {
        QString displayName() const override { return tr("Unknown device fault"); }
    };
    static const UnknownFault value;
    return value;
}

// Code 0x80 stays out of all() like unknownFault, so byCode(0x80) returns the fallback, by default
// this value.
const KaModuleFault &KaModuleFaults::unknownWarn()
{
    class UnknownWarn final : public Fault<0x80>
    {
        QString displayName() const override { return tr("Unknown device warning"); }
    };
    static const UnknownWarn value;
    return value;
}

const QList<const KaModuleFault *> &KaModuleFaults::all()
{
    // The order decides which value keeps a code that two entries share; byCode's table keeps the
    // earlier one.
    static const QList<const KaModuleFault *> list{
            &clkinit(),      &sdram(),       &ethPhyRegs(),     &ethPhyLb(),       &noMezzFlash(),
            &noBoardFlash(), &noSwitch(),    &switchData(),     &gphyRegs(),       &gphyLb(),
            &relayCurrent(), &overtemp(),    &diagnAdcLdoRdy(), &diagnAdcCalRdy(), &usupRange(),
            &acqChFault(),   &noBoardInfo(), &unknowDevtype(),  &noMezzInfo()};
    return list;
}

// The default fallback follows the code range: byCode(0x0D) gives unknownFault, byCode(0x85) gives
// unknownWarn.
const KaModuleFault *KaModuleFaults::byCode(unsigned char code)
{
    return byCode(code, code >= 0x80 ? &unknownWarn() : &unknownFault());
}

// The table has a slot for every unsigned char value, so any code indexes it without a range
// check; codes with no listed value give the fallback, which may be null.
const KaModuleFault *KaModuleFaults::byCode(unsigned char code, const KaModuleFault *fallback)
{
    // One slot per code: the diagnostic block names up to 256 codes a poll.
    struct Table
    {
        std::array<const KaModuleFault *, 256> byCode{};
        Table()
        {
            for (const KaModuleFault *fault : all()) {
                // Only an empty slot is filled, so on a duplicate code the value listed first in
                // all() wins.
                if (!byCode[fault->id()])
                    byCode[fault->id()] = fault;
            }
        }
    };
    // Built on the first call, after all() and every value it lists exist; later lookups are a
    // single array read.
    static const Table table;
    const KaModuleFault *fault = table.byCode[code];
    return fault ? fault : fallback;
}

} // namespace TkMeas
