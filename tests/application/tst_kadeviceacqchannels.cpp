/*
 * Checks KaDeviceAcqChannels with Qt data-driven tests: count() against configurations whose
 * module type is set twice, and inMask() at the edges of a 32-bit mask. Each row's type getters
 * are called only inside count(), so a row holds plain function pointers. count() first checks how
 * many channels the configuration lists, then the channels reported for a module of a possibly
 * different type.
 */
#include "application/kadeviceacqchannels.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamoduletypeinfo.h"
#include "measurement/module/kamoduletypes.h"

#include <QtTest>

using namespace TkMeas;

// Which acquisition channels the device tasks read: never past the module's
// inputs, whatever the configuration list holds, and never a mask bit of 32
// or more.
class tst_KaDeviceAcqChannels : public QObject
{
    Q_OBJECT
private slots:
    void count_data();
    void count();
    void inMask_data();
    void inMask();
};

using TypeGetter = const KaModuleTypeInfo *(*)();
// Capture-free lambdas convert to this pointer type, and registering it lets QTest store them in
// data columns.
Q_DECLARE_METATYPE(TypeGetter)

void tst_KaDeviceAcqChannels::count_data()
{
    QTest::addColumn<TypeGetter>("configType");
    QTest::addColumn<TypeGetter>("laterConfigType");
    QTest::addColumn<TypeGetter>("moduleType");
    QTest::addColumn<int>("listed");
    QTest::addColumn<int>("count");

    const TypeGetter acin = []() -> const KaModuleTypeInfo * {
        return Tessal_ACIN_TypeInfo::defaultType();
    };
    const TypeGetter outk = []() -> const KaModuleTypeInfo * {
        return Tessal_OUTK_TypeInfo::defaultType();
    };
    const TypeGetter unknown = []() -> const KaModuleTypeInfo * {
        return KaModuleTypeInfo::unknownType();
    };
    // The list grows with the type and never shrinks: a configuration once
    // of an input module still lists four channels for a relay module.
    QTest::newRow("input module") << acin << acin << acin << 4 << 4;
    // Four channels are listed, but the relay module has no inputs, so count() is capped at 0.
    QTest::newRow("list longer than the module's inputs") << acin << outk << outk << 4 << 0;
    QTest::newRow("relay module") << outk << outk << outk << 0 << 0;
    // With the unknown module type, the expected count follows the configuration's four listed
    // channels.
    QTest::newRow("unknown module: the configuration") << acin << acin << unknown << 4 << 4;
}

void tst_KaDeviceAcqChannels::count()
{
    QFETCH(TypeGetter, configType);
    QFETCH(TypeGetter, laterConfigType);
    QFETCH(TypeGetter, moduleType);
    QFETCH(int, listed);
    QFETCH(int, count);

    KaModuleConfig config;
    config.setDevTypeInfo(configType());
    // Setting a second type after the first is the case under test: the channel list keeps the
    // first type's length.
    config.setDevTypeInfo(laterConfigType());
    QCOMPARE(int(config.rootConfig()->acqConfig()->channels().size()), listed);
    const KaModuleInfo module(moduleType(), QStringLiteral("1"), QStringLiteral("0.0.13"),
                              QString());
    QCOMPARE(KaDeviceAcqChannels::count(module, &config), count);
    // A null configuration gives 0 whatever the module is.
    QCOMPARE(KaDeviceAcqChannels::count(module, nullptr), 0);
}

void tst_KaDeviceAcqChannels::inMask_data()
{
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<int>("ch");
    QTest::addColumn<bool>("in");

    QTest::newRow("channel 0") << 0x1u << 0 << true;
    QTest::newRow("channel 1 clear") << 0x1u << 1 << false;
    QTest::newRow("channel 31") << 0x80000000u << 31 << true;
    QTest::newRow("channel 32") << 0xFFFFFFFFu << 32 << false;
    // Only bit 1 is set, so a shift by 33 taken modulo 32 would find the bit; false requires the
    // channel to be range-checked first.
    QTest::newRow("channel 33 aliasing bit 1") << 0x2u << 33 << false;
    QTest::newRow("channel 64") << 0x1u << 64 << false;
    QTest::newRow("negative channel") << 0xFFFFFFFFu << -1 << false;
}

void tst_KaDeviceAcqChannels::inMask()
{
    QFETCH(quint32, mask);
    QFETCH(int, ch);
    QFETCH(bool, in);
    QCOMPARE(KaDeviceAcqChannels::inMask(mask, ch), in);
}

QTEST_GUILESS_MAIN(tst_KaDeviceAcqChannels)
#include "tst_kadeviceacqchannels.moc"
