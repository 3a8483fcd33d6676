/*
 * Tests the header strip of a module view: the module name label, the connection lamp and the
 * fault lamp. Each test builds a poll task on a device reference and binds a header to it with
 * setTask. It then drives the header in one of two ways: directly through setConStatus, or by
 * emitting the task's moduleStateUpdated and moduleDiagnosticUpdated signals. The results are read
 * back from the lamps' condition numbers, tooltips and the label text.
 */
#include "tests/application/kamodulecolumnfixture.h"
#include "tests/controls/paintcounter.h"
#include "tests/controls/shownastext.h"

#include "application/kadevicepolltask.h"
#include "application/kamoduleviewheader.h"
#include "controls/conditionledindicator.h"
#include "controls/ledindicator.h"

#include "measurement/core/deviceinfo.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamodulediagnostic.h"
#include "measurement/module/kamodulefaults.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/kamoduletypes.h"

#include <QHostAddress>
#include <QLabel>
#include <QtTest>

#include <memory>

using namespace TkMeas;
using namespace KaColumnFixture;

namespace {

// The error defaults to an empty TkError, so only the error rows need to pass one.
KaDeviceConnectionStatus status(int value, const TkError &err = TkError())
{
    return KaDeviceConnectionStatus(value, err);
}

// Gives each test a fresh shared state carrying just the two flags the fault lamp reads.
QSharedPointer<KaModuleState> moduleState(bool fault, bool warning)
{
    auto state = QSharedPointer<KaModuleState>::create();
    state->fault = fault;
    state->warning = warning;
    return state;
}

} // namespace

class tst_KaModuleViewHeader : public QObject
{
    Q_OBJECT

private slots:
    void moduleName_data();
    void moduleName();
    void connectionLamp_data();
    void connectionLamp();
    void connectionLampRepaintsOnEveryChange();
    void faultLamp_data();
    void faultLamp();
    void leavingConnectedForgetsTheState();
    void outsideNamesShownAsTheyStand_data();
    void outsideNamesShownAsTheyStand();

private:
    // task is declared before header, so when a Fixture goes out of scope the header is destroyed
    // first, while the task it was bound to still exists.
    struct Fixture
    {
        std::unique_ptr<KaDevicePollTask> task;
        std::unique_ptr<KaModuleViewHeader> header;
    };
    static Fixture make();
};

// Every fixture uses the OUTK default type with instance "outk-1". The known-type row of
// moduleName_data expects that same instance name.
tst_KaModuleViewHeader::Fixture tst_KaModuleViewHeader::make()
{
    Fixture f;
    const auto ref = netSvcRef(Tessal_OUTK_TypeInfo::defaultType(), QStringLiteral("outk-1"));
    f.task = std::make_unique<KaDevicePollTask>(ref);
    f.header = std::make_unique<KaModuleViewHeader>();
    f.header->setTask(ref.data(), f.task.get());
    return f;
}

void tst_KaModuleViewHeader::moduleName_data()
{
    // Kinds 0 and 3 share one type, and kinds 1 and 2 both fall back to "Unknown module". So the
    // label depends on the kind of reference, not only on the type.
    QTest::addColumn<int>("kind"); // 0 known type, 1 unknown ids, 2 no type at all, 3 address
    QTest::addColumn<QString>("label");
    QTest::newRow("known type") << 0
                                << Tessal_OUTK_TypeInfo::defaultType()->deviceModificationName()
                    + QStringLiteral(" (outk-1)");
    QTest::newRow("ids of no type") << 1 << "Unknown module (odd-1)";
    QTest::newRow("no type") << 2 << "Unknown module (odd-2)";
    // An address reference gets an empty label even though its type is known.
    QTest::newRow("address reference") << 3 << "";
}

void tst_KaModuleViewHeader::moduleName()
{
    QFETCH(int, kind);
    QFETCH(QString, label);
    QSharedPointer<DeviceRef> ref;
    switch (kind) {
    case 0:
        ref = netSvcRef(Tessal_OUTK_TypeInfo::defaultType(), QStringLiteral("outk-1"));
        break;
    case 1:
        // Hardware ids that match no registered type produce a type info whose label is still
        // "Unknown module".
        ref = netSvcRef(KaModuleTypeInfo::fromHwIds(77, 7, 7, 7, 7), QStringLiteral("odd-1"));
        break;
    case 2:
        ref.reset(new KaDeviceRefNetSvc(DeviceInfo(nullptr), QStringLiteral("odd-2")));
        break;
    default:
        ref.reset(
                new KaDeviceRefIpAddr(KaModuleInfo(Tessal_OUTK_TypeInfo::defaultType(), {}, {}, {}),
                                      QHostAddress(QStringLiteral("127.0.0.1")), 1000));
        break;
    }
    KaDevicePollTask task(ref);
    KaModuleViewHeader header;
    header.setTask(ref.data(), &task);
    QCOMPARE(header.moduleLabel()->text(), label);
}

// Status values map to lamp conditions as follows: 0→4, 1→3, 2→0, 3→1. Only the error row puts the
// error text into the tip, after "Error: ".
void tst_KaModuleViewHeader::connectionLamp_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("condition");
    QTest::addColumn<QString>("tip");
    QTest::newRow("disconnected") << 0 << 4 << "Disconnected";
    QTest::newRow("connection") << 1 << 3 << "Connection";
    QTest::newRow("connected") << 2 << 0 << "Connected";
    QTest::newRow("error") << 3 << 1
                           << QStringLiteral("Error: ") + KaErrors::livebitNotChanged().text();
    // A value no task sends changes nothing (the lamp stays green).
    QTest::newRow("unknown value") << 9 << 0 << "Connected";
}

void tst_KaModuleViewHeader::connectionLamp()
{
    QFETCH(int, value);
    QFETCH(int, condition);
    QFETCH(QString, tip);
    Fixture f = make();
    // Before any status arrives, the lamp shows condition 4, the same as disconnected.
    QCOMPARE(f.header->conStatusLed()->condition(), 4);
    // Setting the lamp to connected first gives the unknown-value row a known state to keep. With
    // value 9 the lamp stays at condition 0 with the "Connected" tip.
    f.header->setConStatus(status(2));
    f.header->setConStatus(status(value, KaErrors::livebitNotChanged()));
    QCOMPARE(f.header->conStatusLed()->condition(), condition);
    QCOMPARE(f.header->conStatusLed()->toolTip(), tip);
    // The lamp is disabled in every row.
    QVERIFY(!f.header->conStatusLed()->isEnabled());
}

// Green to red and red to blue leave the lamp lit: the screen shows the
// new colour only if the lamp is painted again.
void tst_KaModuleViewHeader::connectionLampRepaintsOnEveryChange()
{
    Fixture f = make();
    f.header->setConStatus(status(2));
    LedIndicator *led = f.header->conStatusLed()->led();
    const PaintCounter *painted = new PaintCounter(led);
    f.header->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.header.get()));
    // Waits for the first paint, so that each later count compares against a widget that is
    // already on screen.
    QTRY_VERIFY(painted->count() > 0);
    QCOMPARE(led->onColor1(), ConditionLedIndicator::greenOnColor());
    const struct
    {
        int value;
        QColor centre;
    } steps[] = {{3, ConditionLedIndicator::redOnColor()},
                 {1, ConditionLedIndicator::blueOnColor()},
                 {2, ConditionLedIndicator::greenOnColor()}};
    for (const auto &step : steps) {
        // Flushes any paint still pending, so it is not counted as the repaint of this step.
        QCoreApplication::processEvents();
        const int before = painted->count();
        f.header->setConStatus(status(step.value, KaErrors::livebitNotChanged()));
        QVERIFY(led->isChecked());
        QCOMPARE(led->onColor1(), step.centre);
        // The repaint asked for comes with the next turn of the event loop.
        QCoreApplication::processEvents();
        QVERIFY2(painted->count() > before, qPrintable(step.centre.name()));
    }
}

// When both flags are set, fault (condition 1) wins over warning (condition 2). A module with
// neither flag shows condition 0.
void tst_KaModuleViewHeader::faultLamp_data()
{
    QTest::addColumn<bool>("fault");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<int>("condition");
    QTest::newRow("good") << false << false << 0;
    QTest::newRow("warning") << false << true << 2;
    QTest::newRow("fault") << true << false << 1;
    QTest::newRow("fault over warning") << true << true << 1;
}

void tst_KaModuleViewHeader::faultLamp()
{
    QFETCH(bool, fault);
    QFETCH(bool, warning);
    QFETCH(int, condition);
    Fixture f = make();
    f.header->setConStatus(status(2));
    // Being connected alone does not light the fault lamp: it stays at 4 until the first module
    // state arrives.
    QCOMPARE(f.header->faultLed()->condition(), 4);
    emit f.task->moduleStateUpdated(moduleState(fault, warning));
    QCOMPARE(f.header->faultLed()->condition(), condition);
    auto diagn = QSharedPointer<KaModuleDiagnostic>::create();
    diagn->faults = {&KaModuleFaults::overtemp(), &KaModuleFaults::relayCurrent()};
    emit f.task->moduleDiagnosticUpdated(diagn);
    // The diagnostic's faults are listed in the tip in their order, one display name per line.
    QCOMPARE(f.header->faultLed()->toolTip(),
             KaModuleFaults::overtemp().displayName() + QLatin1Char('\n')
                     + KaModuleFaults::relayCurrent().displayName());
}

void tst_KaModuleViewHeader::leavingConnectedForgetsTheState()
{
    Fixture f = make();
    f.header->setConStatus(status(2));
    emit f.task->moduleStateUpdated(moduleState(true, false));
    QCOMPARE(f.header->faultLed()->condition(), 1);
    // Any status other than connected clears the fault lamp back to condition 4 and empties its
    // tip.
    f.header->setConStatus(status(3, KaErrors::connectionLost()));
    QCOMPARE(f.header->faultLed()->condition(), 4);
    QVERIFY(f.header->faultLed()->toolTip().isEmpty());
    // Connected again: no old state shows before the first new one.
    f.header->setConStatus(status(2));
    // The state received before the error is not restored when the connection returns.
    QCOMPARE(f.header->faultLed()->condition(), 4);
}

void tst_KaModuleViewHeader::outsideNamesShownAsTheyStand_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("error");
    // Both the instance name and the error text may contain markup. The header is expected to show
    // it as literal characters.
    QTest::newRow("bold tag") << "PXIN (<b>P-101</b>)"
                              << "No answer from <b>P-101</b>";
    QTest::newRow("line break tag") << "<br>pump"
                                    << "<br>pump did not answer";
    QTest::newRow("plain") << "acin-1"
                           << "No answer";
}

// A module name from the network, and an error text that quotes one, are
// read in the header as they stand: the label, and the tip that opens over
// the connection lamp. The label is as wide as the name it shows.
void tst_KaModuleViewHeader::outsideNamesShownAsTheyStand()
{
    QFETCH(QString, instance);
    QFETCH(QString, error);
    const auto ref = netSvcRef(Tessal_OUTK_TypeInfo::defaultType(), instance);
    KaDevicePollTask task(ref);
    KaModuleViewHeader header;
    header.setTask(ref.data(), &task);
    header.setConStatus(status(3, TkError(-1, error, QStringLiteral("ka_dev"))));
    header.show();
    QVERIFY(QTest::qWaitForWindowExposed(&header));
    const QLabel *label = header.moduleLabel();
    const QString name = Tessal_OUTK_TypeInfo::defaultType()->deviceModificationName()
            + QStringLiteral(" (") + instance + QLatin1Char(')');
    // The label's text is compared as the user would read it, given the label's text format. This
    // way a rich-text label that renders the tags as formatting fails the check.
    QCOMPARE(shownAsText(label->text(), label->textFormat()), name);
    // The label must be wide enough for the full name in its own font, so the name is not cut off.
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(name));
    ConditionLedIndicator *led = header.conStatusLed();
    const QString tip = QStringLiteral("Error: ") + error;
    QCOMPARE(shownAsText(led->toolTip()), tip);
    // Checks the tooltip that actually opens over the lamp's centre, not just the tooltip
    // property.
    QCOMPARE(shownToolTip(led, led->rect().center()), tip);
    // Hides the tip so it does not stay open after the header is destroyed.
    QToolTip::hideText();
}

QTEST_MAIN(tst_KaModuleViewHeader)
#include "tst_kamoduleviewheader.moc"
