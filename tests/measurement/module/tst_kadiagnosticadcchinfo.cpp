/*
 * Checks the fixed diagnostic ADC channel descriptors: the three standard channels Vref, Tmcu and
 * Upow at numbers 0 to 2 with their units, and the high-power relay channels, which are shared
 * objects looked up by a bounds-checked relay index.
 */
#include "measurement/core/units.h"
#include "measurement/module/kadiagnosticadcchinfo.h"

#include <QtTest>

using namespace TkMeas;

class tst_KaDiagnosticAdcChInfo : public QObject
{
    Q_OBJECT
private slots:
    void standardChannels();
    void highPowerRelays();
};

void tst_KaDiagnosticAdcChInfo::standardChannels()
{
    QCOMPARE(KaDiagnosticAdcStdChsInfo::vref()->number(), 0);
    QCOMPARE(KaDiagnosticAdcStdChsInfo::vref()->displayName(), QStringLiteral("Vref"));
    QVERIFY(KaDiagnosticAdcStdChsInfo::vref()->unit() == Units::Voltage::V());
    QCOMPARE(KaDiagnosticAdcStdChsInfo::tmcu()->number(), 1);
    QCOMPARE(KaDiagnosticAdcStdChsInfo::tmcu()->displayName(), QStringLiteral("Tmcu"));
    QVERIFY(KaDiagnosticAdcStdChsInfo::tmcu()->unit() == Units::Temperature::degreeC());
    QCOMPARE(KaDiagnosticAdcStdChsInfo::upow()->number(), 2);
    QCOMPARE(KaDiagnosticAdcStdChsInfo::upow()->displayName(), QStringLiteral("Upow"));
    QVERIFY(KaDiagnosticAdcStdChsInfo::upow()->unit() == Units::Voltage::V());
}

void tst_KaDiagnosticAdcChInfo::highPowerRelays()
{
    for (int i = 0; i < KaDiagnosticAdcHpRelChInfo::count; ++i) {
        const KaDiagnosticAdcHpRelChInfo *ch = KaDiagnosticAdcHpRelChInfo::channel(i);
        QVERIFY(ch);
        // Repeated lookups return the same pointer, so callers may compare channels by address.
        QCOMPARE(ch, KaDiagnosticAdcHpRelChInfo::channel(i));
        QCOMPARE(ch->relayIndex(), i);
        // Relay channels start at number 8. Relay index 0 is channel 8, shown as High Power Relay
        // 1; index 3 is channel 11, shown as High Power Relay 4.
        QCOMPARE(int(ch->number()), i + 8);
        QCOMPARE(ch->displayName(), QStringLiteral("High Power Relay %1").arg(i + 1));
        QVERIFY(ch->unit() == Units::Voltage::V());
    }
    // The index is checked, not used to read past the eight objects.
    QVERIFY(!KaDiagnosticAdcHpRelChInfo::channel(-1));
    QVERIFY(!KaDiagnosticAdcHpRelChInfo::channel(8));
}

QTEST_GUILESS_MAIN(tst_KaDiagnosticAdcChInfo)
#include "tst_kadiagnosticadcchinfo.moc"
