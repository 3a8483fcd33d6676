/*
 * Tests the window tracker, whose instance() always returns one shared object, so both tests work
 * on the same stack. setWindow puts a window on top and emits windowChanged only when the top
 * changes. A destroyed window leaves the stack, and the test expects a signal only when that
 * window was the top.
 */
#include "framework/widgets/hlmainwindowtracker.h"

#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <memory>

class tst_HLMainWindowTracker : public QObject
{
    Q_OBJECT
private slots:
    void stackAndSignals();
    void destroyedWindowLeaves();
};

void tst_HLMainWindowTracker::stackAndSignals()
{
    HLMainWindowTracker *tracker = HLMainWindowTracker::instance();
    QCOMPARE(tracker, HLMainWindowTracker::instance());
    QCOMPARE(tracker->topWindow(), nullptr);
    QSignalSpy spy(tracker, &HLMainWindowTracker::windowChanged);
    QWidget first;
    QWidget second;
    tracker->setWindow(&first);
    // Setting the window already on top again is expected to signal only once.
    tracker->setWindow(&first);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(tracker->topWindow(), &first);
    tracker->setWindow(&second);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().at(0).value<QWidget *>(), &second);
    QCOMPARE(tracker->topWindow(), &second);
    // No window is no change.
    tracker->setWindow(nullptr);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(tracker->topWindow(), &second);
    // Back to the first: on top again, and told.
    tracker->setWindow(&first);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.last().at(0).value<QWidget *>(), &first);
    QCOMPARE(tracker->topWindow(), &first);
}

void tst_HLMainWindowTracker::destroyedWindowLeaves()
{
    HLMainWindowTracker *tracker = HLMainWindowTracker::instance();
    QWidget base;
    tracker->setWindow(&base);
    auto top = std::make_unique<QWidget>();
    tracker->setWindow(top.get());
    // The spy is created after both pushes, so it counts only what the destruction causes.
    QSignalSpy spy(tracker, &HLMainWindowTracker::windowChanged);
    top.reset();
    QCOMPARE(tracker->topWindow(), &base);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).value<QWidget *>(), &base);

    // A window below the top going away changes nothing visible.
    auto below = std::make_unique<QWidget>();
    QWidget upper;
    tracker->setWindow(below.get());
    tracker->setWindow(&upper);
    // Earlier signals are dropped, so only a removal of the lower window could be counted.
    spy.clear();
    below.reset();
    QCOMPARE(tracker->topWindow(), &upper);
    QCOMPARE(spy.count(), 0);
}

QTEST_MAIN(tst_HLMainWindowTracker)
#include "tst_hlmainwindowtracker.moc"
