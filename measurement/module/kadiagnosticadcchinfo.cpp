/*
 * Defines the diagnostic ADC channel descriptions. Three fixed channels, numbered 0 to 2, are each
 * a single namespace-scope object returned by pointer. The indexed relay channels form a table
 * built on the first call to channel(). Every name uses the translation context of
 * KaDiagnosticAdcStdChsInfo.
 */
#include "measurement/module/kadiagnosticadcchinfo.h"

#include "measurement/core/units.h"

namespace TkMeas {

namespace {

class VrefCh final : public KaDiagnosticAdcChInfo
{
public:
    constexpr VrefCh() = default;
    quint8 number() const override { return 0; }
    QString displayName() const override { return KaDiagnosticAdcStdChsInfo::tr("Vref"); }
    const Unit &unit() const override { return Units::Voltage::V(); }
};

class TmcuCh final : public KaDiagnosticAdcChInfo
{
public:
    constexpr TmcuCh() = default;
    quint8 number() const override { return 1; }
    QString displayName() const override { return KaDiagnosticAdcStdChsInfo::tr("Tmcu"); }
    // The only one of these in degrees Celsius; the other two are in volts.
    const Unit &unit() const override { return Units::Temperature::degreeC(); }
};

class UpowCh final : public KaDiagnosticAdcChInfo
{
public:
    constexpr UpowCh() = default;
    quint8 number() const override { return 2; }
    QString displayName() const override { return KaDiagnosticAdcStdChsInfo::tr("Upow"); }
    const Unit &unit() const override { return Units::Voltage::V(); }
};

// These objects live for the whole program, so the pointers returned below never dangle.
const VrefCh vrefCh;
const TmcuCh tmcuCh;
const UpowCh upowCh;

} // namespace

const KaDiagnosticAdcChInfo *KaDiagnosticAdcStdChsInfo::vref()
{
    return &vrefCh;
}

const KaDiagnosticAdcChInfo *KaDiagnosticAdcStdChsInfo::tmcu()
{
    return &tmcuCh;
}

const KaDiagnosticAdcChInfo *KaDiagnosticAdcStdChsInfo::upow()
{
    return &upowCh;
}

const KaDiagnosticAdcHpRelChInfo *KaDiagnosticAdcHpRelChInfo::channel(int i)
{
    static const KaDiagnosticAdcHpRelChInfo channels[count] = {
            KaDiagnosticAdcHpRelChInfo(0), KaDiagnosticAdcHpRelChInfo(1),
            KaDiagnosticAdcHpRelChInfo(2), KaDiagnosticAdcHpRelChInfo(3),
            KaDiagnosticAdcHpRelChInfo(4), KaDiagnosticAdcHpRelChInfo(5),
            KaDiagnosticAdcHpRelChInfo(6), KaDiagnosticAdcHpRelChInfo(7),
    };
    // Any index outside 0 to count-1, negative ones included, gives nullptr.
    return i >= 0 && i < count ? &channels[i] : nullptr;
}

QString KaDiagnosticAdcHpRelChInfo::displayName() const
{
    // Shown one-based, so index 0 reads as "High Power Relay 1".
    return KaDiagnosticAdcStdChsInfo::tr("High Power Relay %1").arg(m_index + 1);
}

const Unit &KaDiagnosticAdcHpRelChInfo::unit() const
{
    // Every relay channel is in volts, whatever its index.
    return Units::Voltage::V();
}

} // namespace TkMeas
