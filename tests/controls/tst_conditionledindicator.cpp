#include "controls/conditionledindicator.h"
#include "controls/ledindicator.h"
#include "tests/controls/paintcounter.h"

#include <QLayout>
#include <QSignalSpy>
#include <QTest>

class tst_ConditionLedIndicator : public QObject
{
    Q_OBJECT

private slots:
    void conditionColours_data();
    void conditionColours();
    void startsDark();
    void redAfterGreen();
    void changeRepaintsTheShownLamp_data();
    void changeRepaintsTheShownLamp();
    void rightClickRequestsMenu();
    void staticColours();
    void lampColoursAreTheWidgetsColours();
    void lampSizedAndCentred();
};

void tst_ConditionLedIndicator::conditionColours_data()
{
    QTest::addColumn<int>("condition");
    QTest::addColumn<bool>("lit");
    QTest::addColumn<QColor>("centre");
    QTest::addColumn<QColor>("edge");
    QTest::newRow("0 green") << 0 << true << QColor(0, 255, 0) << QColor(0, 192, 0);
    QTest::newRow("1 red") << 1 << true << QColor(255, 0, 0) << QColor(192, 0, 0);
    QTest::newRow("2 yellow") << 2 << true << QColor(255, 255, 0) << QColor(192, 192, 0);
    QTest::newRow("3 blue") << 3 << true << QColor(0, 0, 255) << QColor(0, 0, 192);
    QTest::newRow("4 dark") << 4 << false << QColor(0, 28, 0) << QColor(0, 128, 0);
    QTest::newRow("-1 dark") << -1 << false << QColor(0, 28, 0) << QColor(0, 128, 0);
    QTest::newRow("7 dark") << 7 << false << QColor(0, 28, 0) << QColor(0, 128, 0);
}

// The lamp's colour a little up-left of its centre, near the lit gradient's
// focus, compared channel by channel with a tolerance.
static bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 70 && qAbs(a.green() - b.green()) < 70
            && qAbs(a.blue() - b.blue()) < 70;
}

void tst_ConditionLedIndicator::conditionColours()
{
    QFETCH(int, condition);
    QFETCH(bool, lit);
    QFETCH(QColor, centre);
    QFETCH(QColor, edge);
    ConditionLedIndicator indicator;
    indicator.resize(30, 30);
    indicator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&indicator));
    indicator.setCondition(condition);
    QCOMPARE(indicator.condition(), condition);
    QCOMPARE(indicator.led()->isChecked(), lit);
    QVERIFY(!indicator.led()->isEnabled());
    QCOMPARE(indicator.led()->offColor1(), QColor(0, 28, 0));
    QCOMPARE(indicator.led()->offColor2(), QColor(0, 128, 0));
    // Each colour exactly, centre and edge apart: the two of a lamp differ.
    QCOMPARE(ConditionLedIndicator::lampCentreColor(condition), centre);
    QCOMPARE(ConditionLedIndicator::lampEdgeColor(condition), edge);
    if (lit) {
        QCOMPARE(indicator.led()->onColor1(), centre);
        QCOMPARE(indicator.led()->onColor2(), edge);
    }

    const QImage image = indicator.grab().toImage();
    const QPoint ledCentre = indicator.led()->geometry().center();
    const QColor sample = image.pixelColor(ledCentre - QPoint(2, 2));
    if (lit) {
        QVERIFY2(near(sample, centre), qPrintable(sample.name()));
    } else {
        // Dark green: green clearly above red and blue, but far from lit.
        QVERIFY2(sample.green() < 140 && sample.red() < 20 && sample.blue() < 20,
                 qPrintable(sample.name()));
    }
}

// A new indicator shows no condition until it is given one.
void tst_ConditionLedIndicator::startsDark()
{
    ConditionLedIndicator indicator;
    QCOMPARE(indicator.condition(), 4);
    QVERIFY(!indicator.led()->isChecked());
    indicator.setCondition(0);
    QVERIFY(indicator.led()->isChecked());
}

void tst_ConditionLedIndicator::redAfterGreen()
{
    ConditionLedIndicator indicator;
    indicator.setCondition(0);
    QCOMPARE(indicator.led()->onColor1(), QColor(0, 255, 0));
    indicator.setCondition(1);
    QVERIFY(indicator.led()->isChecked());
    QCOMPARE(indicator.led()->onColor1(), QColor(255, 0, 0));
    QCOMPARE(indicator.led()->onColor2(), QColor(192, 0, 0));
}

void tst_ConditionLedIndicator::changeRepaintsTheShownLamp_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Between two lit colours the lamp stays checked: only its own repaint
    // request shows the new colour.
    QTest::newRow("green to red") << 0 << 1;
    QTest::newRow("red to yellow") << 1 << 2;
    QTest::newRow("yellow to blue") << 2 << 3;
    QTest::newRow("blue to green") << 3 << 0;
    QTest::newRow("green to dark") << 0 << 4;
    QTest::newRow("dark to red") << 4 << 1;
}

// What the screen shows of the lamp changes only with a paint event: a
// new colour that is never painted leaves the old one on the screen.
void tst_ConditionLedIndicator::changeRepaintsTheShownLamp()
{
    QFETCH(int, from);
    QFETCH(int, to);
    ConditionLedIndicator indicator;
    indicator.resize(30, 30);
    indicator.setCondition(from);
    const PaintCounter *painted = new PaintCounter(indicator.led());
    indicator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&indicator));
    // The first paint of the shown window, and whatever else it queued.
    QTRY_VERIFY(painted->count() > 0);
    QCoreApplication::processEvents();
    const int before = painted->count();
    indicator.setCondition(to);
    // The repaint asked for comes with the next turn of the event loop.
    QCoreApplication::processEvents();
    QVERIFY(painted->count() > before);
    QCOMPARE(indicator.led()->isChecked(), ConditionLedIndicator::isLit(to));
    if (ConditionLedIndicator::isLit(to))
        QCOMPARE(indicator.led()->onColor1(), ConditionLedIndicator::lampCentreColor(to));
}

void tst_ConditionLedIndicator::rightClickRequestsMenu()
{
    QWidget window;
    auto *indicator = new ConditionLedIndicator(&window);
    indicator->setGeometry(10, 10, 60, 40);
    window.resize(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy spy(indicator, &QWidget::customContextMenuRequested);
    LedIndicator *led = indicator->led();
    const QPoint onLed(5, 6);
    QTest::mousePress(led, Qt::RightButton, Qt::NoModifier, onLed);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toPoint(), led->mapTo(indicator, onLed));
    QTest::mouseRelease(led, Qt::RightButton, Qt::NoModifier, onLed);
    // Only the right button asks for the menu: not the left, not the middle
    // one, on the lamp or beside it.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton}) {
        QTest::mouseClick(led, button, Qt::NoModifier, onLed);
        QTest::mouseClick(indicator, button, Qt::NoModifier, QPoint(1, 1));
    }
    QCOMPARE(spy.count(), 1);
    QTest::mouseClick(indicator, Qt::RightButton, Qt::NoModifier, QPoint(1, 1));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().at(0).toPoint(), QPoint(1, 1));
}

void tst_ConditionLedIndicator::staticColours()
{
    QCOMPARE(ConditionLedIndicator::redOnColor(), QColor(255, 0, 0));
    QCOMPARE(ConditionLedIndicator::redOffColor(), QColor(192, 0, 0));
    QCOMPARE(ConditionLedIndicator::greenOnColor(), QColor(0, 255, 0));
    QCOMPARE(ConditionLedIndicator::greenOffColor(), QColor(0, 192, 0));
    QCOMPARE(ConditionLedIndicator::blueOnColor(), QColor(0, 0, 255));
    QCOMPARE(ConditionLedIndicator::blueOffColor(), QColor(0, 0, 192));
    QCOMPARE(ConditionLedIndicator::grayOnColor(), QColor(169, 169, 169));
    QCOMPARE(ConditionLedIndicator::grayOffColor(), QColor(100, 100, 100));
}

// Table cells paint their lamps from the same colours as the widget, so a
// condition looks alike in both.
void tst_ConditionLedIndicator::lampColoursAreTheWidgetsColours()
{
    ConditionLedIndicator indicator;
    for (int condition : {0, 1, 2, 3, 4, -1, 9}) {
        indicator.setCondition(condition);
        const bool lit = indicator.led()->isChecked();
        QCOMPARE(ConditionLedIndicator::isLit(condition), lit);
        QCOMPARE(ConditionLedIndicator::lampCentreColor(condition),
                 lit ? indicator.led()->onColor1() : indicator.led()->offColor1());
        QCOMPARE(ConditionLedIndicator::lampEdgeColor(condition),
                 lit ? indicator.led()->onColor2() : indicator.led()->offColor2());
    }
}

// A 22-pixel lamp in the middle of the indicator, with no margin around it.
void tst_ConditionLedIndicator::lampSizedAndCentred()
{
    ConditionLedIndicator indicator;
    QCOMPARE(indicator.led()->parentWidget(), &indicator);
    QCOMPARE(indicator.led()->minimumSize(), QSize(22, 22));
    QCOMPARE(indicator.led()->maximumHeight(), 22);
    QCOMPARE(indicator.layout()->contentsMargins(), QMargins());
    indicator.resize(80, 60);
    indicator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&indicator));
    const QRect led = indicator.led()->geometry();
    QCOMPARE(led.height(), 22);
    QVERIFY2(qAbs(led.center().x() - indicator.rect().center().x()) <= 1,
             qPrintable(QString::number(led.x())));
    QVERIFY2(qAbs(led.center().y() - indicator.rect().center().y()) <= 1,
             qPrintable(QString::number(led.y())));
}

QTEST_MAIN(tst_ConditionLedIndicator)
#include "tst_conditionledindicator.moc"
