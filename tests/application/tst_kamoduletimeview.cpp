/*
 * Checks KaModuleTimeView, which shows a module's time in two read-only lines and a status lamp,
 * updated from the poll task's moduleStateUpdated signal and compared with the local clock
 * identity from moduleClockIdUpdated. init gives each test a fresh task and view, connects them
 * and announces ownClock as the local clock, so states built on ownClock count as the same clock
 * and those on otherClock as another. The data-driven tests pair a state with the expected texts
 * and lamp condition, and the last test shows that switching tasks blanks the view and forgets the
 * clock identity.
 */
#include "tests/application/kamodulecolumnfixture.h"

#include "application/kadevicepolltask.h"
#include "application/kamoduletimeview.h"
#include "controls/conditionledindicator.h"

#include "measurement/module/kamodulestate.h"
#include "measurement/module/kamoduletypes.h"
#include "measurement/module/katimeclockid.h"

#include <QLineEdit>
#include <QtTest>

#include <memory>

using namespace TkMeas;
using namespace KaColumnFixture;

namespace {

// Two distinct clock identities; init announces the first as the local one.
const QByteArray ownClock = QByteArray::fromHex("0011223344556677");
const QByteArray otherClock = QByteArray::fromHex("8899AABBCCDDEEFF");

// Every state has a master time of 65 seconds and a deviation of 1.254 ppm, so each local line
// reads 00:01:05, plus df=1.25 after rounding when the clock is another; only absolute states get
// a fixed UTC date-time.
QSharedPointer<KaModuleState> state(bool present, bool absolute, const QByteArray &clock,
                                    qint64 seconds, bool ext = true)
{
    auto s = QSharedPointer<KaModuleState>::create();
    s->moduleTime.present = present;
    s->moduleTime.absolute = absolute;
    s->moduleTime.seconds = seconds;
    s->moduleTime.clockId = clock;
    if (absolute)
        s->moduleTime.dateTime = QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7), Qt::UTC);
    s->extValid = ext;
    s->masterTimeSec = 65;
    s->freqDeviationPpm = 1.254;
    return s;
}

} // namespace

class tst_KaModuleTimeView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void secondsText_data();
    void secondsText();
    void timeLines_data();
    void timeLines();
    void setTaskStartsBlank();

private:
    std::unique_ptr<KaDevicePollTask> m_task;
    // Created after the task and given it in init, so every test starts with the local clock
    // already known.
    std::unique_ptr<KaModuleTimeView> m_view;
};

void tst_KaModuleTimeView::init()
{
    m_task = std::make_unique<KaDevicePollTask>(
            netSvcRef(Tessal_ACIN_TypeInfo::defaultType(), QStringLiteral("acin-1")));
    m_view = std::make_unique<KaModuleTimeView>();
    m_view->setTask(m_task.get());
    emit m_task->moduleClockIdUpdated(QSharedPointer<KaTimeClockId>::create(ownClock));
}

void tst_KaModuleTimeView::cleanup()
{
    // The view goes before the task it was given, so it never outlives the task it listens to.
    m_view.reset();
    m_task.reset();
}

void tst_KaModuleTimeView::secondsText_data()
{
    QTest::addColumn<quint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << quint64(0) << "00:00:00";
    // Hours are not wrapped into days: 90061 s is 25 h 1 min 1 s, and 4294967295 s is 1193046 h 28
    // min 15 s.
    QTest::newRow("hours are not wrapped") << quint64(90061) << "25:01:01";
    QTest::newRow("u32 maximum") << quint64(0xFFFFFFFFu) << "1193046:28:15";
    QTest::newRow("64-bit count") << quint64(1) << "00:00:01";
}

void tst_KaModuleTimeView::secondsText()
{
    QFETCH(quint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(KaModuleTimeView::secondsText(seconds), text);
}

void tst_KaModuleTimeView::timeLines_data()
{
    QTest::addColumn<QSharedPointer<KaModuleState>>("moduleState");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("master");
    QTest::addColumn<int>("condition");

    // The local line is the 65 s master time with the local clock id; the df suffix appears only
    // when the module's clock is another.
    const QString localOwn = QStringLiteral("00:01:05 (ID = 0011223344556677)");
    // The expected absolute text converts the UTC time to local time, so it follows the time zone
    // of the machine running the test.
    const QString absolute = QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7), Qt::UTC)
                                     .toLocalTime()
                                     .toString(QStringLiteral("hh:mm:ss dd.MM.yyyy"));
    QTest::newRow("absolute time") << state(true, true, ownClock, 1) << localOwn
                                   << absolute + QStringLiteral(" (ID = 0011223344556677)") << 0;
    QTest::newRow("own clock") << state(true, false, ownClock, 90061) << localOwn
                               << "25:01:01 (ID = 0011223344556677)" << 2;
    QTest::newRow("other clock") << state(true, false, otherClock, 3600)
                                 << localOwn + QStringLiteral(", df=1.25 ppm")
                                 << "01:00:00 (ID = 8899AABBCCDDEEFF)" << 3;
    // Without a time stamp the master line stays empty.
    QTest::newRow("no time stamp") << state(false, false, QByteArray(), 0) << localOwn << "" << 1;
    // With extValid false the local line stays empty, while the master line still shows the
    // module's seconds.
    QTest::newRow("no extended values") << state(true, false, ownClock, 5, false) << ""
                                        << "00:00:05 (ID = 0011223344556677)" << 2;
}

void tst_KaModuleTimeView::timeLines()
{
    QFETCH(QSharedPointer<KaModuleState>, moduleState);
    QFETCH(QString, local);
    QFETCH(QString, master);
    QFETCH(int, condition);
    emit m_task->moduleStateUpdated(moduleState);
    QCOMPARE(m_view->localTime()->text(), local);
    QCOMPARE(m_view->masterTime()->text(), master);
    QCOMPARE(m_view->statusLed()->condition(), condition);
    QVERIFY(!m_view->statusLed()->toolTip().isEmpty());
    // The master line shows its text from the start.
    QCOMPARE(m_view->masterTime()->cursorPosition(), 0);
    QVERIFY(m_view->localTime()->isReadOnly());
    // The line is wide enough for its text: nothing hides behind the edge.
    QVERIFY(m_view->localTime()->minimumWidth()
            > m_view->localTime()->fontMetrics().horizontalAdvance(m_view->localTime()->text()));
    QVERIFY(m_view->masterTime()->minimumWidth()
            > m_view->masterTime()->fontMetrics().horizontalAdvance(m_view->masterTime()->text()));
    QVERIFY(m_view->masterTime()->isReadOnly());
}

void tst_KaModuleTimeView::setTaskStartsBlank()
{
    emit m_task->moduleStateUpdated(state(true, false, ownClock, 5));
    QVERIFY(!m_view->masterTime()->text().isEmpty());
    // A second task that has announced no clock id.
    KaDevicePollTask other(netSvcRef(Tessal_ACIN_TypeInfo::defaultType(), QStringLiteral("x")));
    m_view->setTask(&other);
    QVERIFY(m_view->localTime()->text().isEmpty());
    QVERIFY(m_view->masterTime()->text().isEmpty());
    QCOMPARE(m_view->statusLed()->condition(), 4);
    // The local clock identity is forgotten too: the module's clock now counts as another.
    emit other.moduleStateUpdated(state(true, false, ownClock, 5));
    QCOMPARE(m_view->statusLed()->condition(), 3);
    // With no local id known, the ID field is empty and df is shown, because the module's clock
    // counts as another.
    QCOMPARE(m_view->localTime()->text(), QStringLiteral("00:01:05 (ID = ), df=1.25 ppm"));
}

QTEST_MAIN(tst_KaModuleTimeView)
#include "tst_kamoduletimeview.moc"
