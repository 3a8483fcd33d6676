/*
 * Checks SwitchAnimator, which is built on a bare QWidget with a set of kinds (position, size or
 * both) and a duration. It should make one QPropertyAnimation child on that widget for each kind,
 * and keep a stored position and size for each check state. jumpTo sets the state and places the
 * widget at once, stopping any running slide. animateTo sets the state at once and runs each
 * animation from the stored place of the old state to that of the new one. Most cases call
 * placeAll first, since jumps and slides read the places stored by setTarget.
 */
#include "controls/switchanimator.h"

#include <QPropertyAnimation>
#include <QTest>
#include <QWidget>

// The animator of one child of the toggle, on a bare widget.
class tst_SwitchAnimator : public QObject
{
    Q_OBJECT

private slots:
    void animationsOfItsKinds_data();
    void animationsOfItsKinds();
    void eachStateKeepsItsOwnPlace();
    void jumpMovesOnlyWhatItHandles_data();
    void jumpMovesOnlyWhatItHandles();
    void animatesFromTheCurrentStateToTheNew();
    void sameStateStartsNothing();
    void jumpStopsARunningAnimation();
    void interruptedSlideStartsFromTheOldEnd();

private:
    // The checks below compare against these exact numbers, so changing one place means changing
    // the expected values that follow.
    static void placeAll(SwitchAnimator &animator)
    {
        // Every position and size distinct, so that one state read for
        // another shows.
        animator.setTarget(Qt::Unchecked, QPoint(2, 3), QSize(11, 12));
        animator.setTarget(Qt::PartiallyChecked, QPoint(20, 4), QSize(25, 13));
        animator.setTarget(Qt::Checked, QPoint(40, 5), QSize(50, 14));
    }
    // Placed, unchecked, and sliding to checked: long enough that the slide
    // cannot end by itself during the test.
    static void startLongSlide(SwitchAnimator &animator)
    {
        placeAll(animator);
        animator.jumpTo(Qt::Unchecked);
        animator.animateTo(Qt::Checked);
    }
    // Sixty seconds, far beyond any test's run, so a slide started with it is still Running when
    // checked, and it halves evenly into 30000 ms for the half way step.
    static constexpr int longSlideMs = 60000;
    // Searches the target's QPropertyAnimation children by property name. It returns null when the
    // animator was not asked for that kind, which animationsOfItsKinds relies on.
    static QPropertyAnimation *animation(QWidget &target, const char *property)
    {
        const auto all = target.findChildren<QPropertyAnimation *>();
        for (QPropertyAnimation *a : all) {
            if (a->propertyName() == property)
                return a;
        }
        return nullptr;
    }
};

void tst_SwitchAnimator::animationsOfItsKinds_data()
{
    QTest::addColumn<int>("kinds");
    QTest::addColumn<bool>("pos");
    QTest::addColumn<bool>("size");
    QTest::newRow("position") << int(SwitchAnimator::Position) << true << false;
    QTest::newRow("size") << int(SwitchAnimator::Size) << false << true;
    QTest::newRow("both") << int(SwitchAnimator::Position | SwitchAnimator::Size) << true << true;
}

void tst_SwitchAnimator::animationsOfItsKinds()
{
    QFETCH(int, kinds);
    QFETCH(bool, pos);
    QFETCH(bool, size);
    QWidget target;
    // The third argument is the duration; 37 ms makes it easy to recognise when it is read back
    // from each animation.
    SwitchAnimator animator(&target, kinds, 37);
    QCOMPARE(animator.state(), Qt::Unchecked);
    // One animation per requested kind: 1 for Position or Size alone, 2 for both.
    QCOMPARE(target.findChildren<QPropertyAnimation *>().size(), int(pos) + int(size));
    QPropertyAnimation *move = animation(target, "pos");
    QPropertyAnimation *grow = animation(target, "size");
    QCOMPARE(move != nullptr, pos);
    QCOMPARE(grow != nullptr, size);
    for (QPropertyAnimation *a : {move, grow}) {
        if (a) {
            QCOMPARE(a->targetObject(), &target);
            QCOMPARE(a->duration(), 37);
        }
    }
}

void tst_SwitchAnimator::eachStateKeepsItsOwnPlace()
{
    QWidget target;
    SwitchAnimator animator(&target, SwitchAnimator::Position | SwitchAnimator::Size, 10);
    placeAll(animator);
    QCOMPARE(animator.position(Qt::Unchecked), QPoint(2, 3));
    QCOMPARE(animator.size(Qt::Unchecked), QSize(11, 12));
    QCOMPARE(animator.position(Qt::PartiallyChecked), QPoint(20, 4));
    QCOMPARE(animator.size(Qt::PartiallyChecked), QSize(25, 13));
    QCOMPARE(animator.position(Qt::Checked), QPoint(40, 5));
    QCOMPARE(animator.size(Qt::Checked), QSize(50, 14));
}

void tst_SwitchAnimator::jumpMovesOnlyWhatItHandles_data()
{
    QTest::addColumn<int>("kinds");
    QTest::addColumn<int>("state");
    QTest::newRow("position, checked") << int(SwitchAnimator::Position) << int(Qt::Checked);
    QTest::newRow("position, partially")
            << int(SwitchAnimator::Position) << int(Qt::PartiallyChecked);
    QTest::newRow("size, checked") << int(SwitchAnimator::Size) << int(Qt::Checked);
    QTest::newRow("size, unchecked") << int(SwitchAnimator::Size) << int(Qt::Unchecked);
}

void tst_SwitchAnimator::jumpMovesOnlyWhatItHandles()
{
    QFETCH(int, kinds);
    QFETCH(int, state);
    const auto s = Qt::CheckState(state);
    QWidget target;
    // A geometry unlike any stored place, so the property the animator does not handle can be seen
    // to stay as it was.
    target.setGeometry(70, 80, 9, 8);
    SwitchAnimator animator(&target, kinds, 10);
    placeAll(animator);
    animator.jumpTo(s);
    QCOMPARE(animator.state(), s);
    // With Position only, the size must stay 9x8; with Size only, the position must stay (70,80).
    // No row asks for both, so this two-way choice covers each case.
    const bool moves = kinds & SwitchAnimator::Position;
    QCOMPARE(target.pos(), moves ? animator.position(s) : QPoint(70, 80));
    QCOMPARE(target.size(), moves ? QSize(9, 8) : animator.size(s));
}

void tst_SwitchAnimator::animatesFromTheCurrentStateToTheNew()
{
    QWidget target;
    SwitchAnimator animator(&target, SwitchAnimator::Position | SwitchAnimator::Size, 60);
    placeAll(animator);
    // Starting from the middle state shows that the start values come from the stored place of the
    // current state, not from Unchecked.
    animator.jumpTo(Qt::PartiallyChecked);
    QPropertyAnimation *move = animation(target, "pos");
    QPropertyAnimation *grow = animation(target, "size");
    QVERIFY(move && grow);

    animator.animateTo(Qt::Checked);
    // The state is the new one at once; the child is on its way.
    QCOMPARE(animator.state(), Qt::Checked);
    QCOMPARE(move->state(), QAbstractAnimation::Running);
    QCOMPARE(grow->state(), QAbstractAnimation::Running);
    QCOMPARE(move->startValue().toPoint(), QPoint(20, 4));
    QCOMPARE(move->endValue().toPoint(), QPoint(40, 5));
    QCOMPARE(grow->startValue().toSize(), QSize(25, 13));
    QCOMPARE(grow->endValue().toSize(), QSize(50, 14));
    // The 5000 ms timeout leaves room for the 60 ms slide to finish on a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(target.pos(), QPoint(40, 5), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(target.size(), QSize(50, 14), 5000);

    animator.animateTo(Qt::Unchecked);
    QCOMPARE(move->startValue().toPoint(), QPoint(40, 5));
    QCOMPARE(move->endValue().toPoint(), QPoint(2, 3));
    QCOMPARE(grow->startValue().toSize(), QSize(50, 14));
    QCOMPARE(grow->endValue().toSize(), QSize(11, 12));
    QTRY_COMPARE_WITH_TIMEOUT(target.pos(), QPoint(2, 3), 5000);
}

void tst_SwitchAnimator::sameStateStartsNothing()
{
    QWidget target;
    SwitchAnimator animator(&target, SwitchAnimator::Position, 60);
    placeAll(animator);
    animator.jumpTo(Qt::Checked);
    // Asking for the state already held starts nothing, and the widget keeps the place the jump
    // gave it.
    animator.animateTo(Qt::Checked);
    QCOMPARE(animation(target, "pos")->state(), QAbstractAnimation::Stopped);
    QCOMPARE(target.pos(), QPoint(40, 5));
}

void tst_SwitchAnimator::jumpStopsARunningAnimation()
{
    QWidget target;
    SwitchAnimator animator(&target, SwitchAnimator::Position | SwitchAnimator::Size, longSlideMs);
    startLongSlide(animator);
    QCOMPARE(animation(target, "pos")->state(), QAbstractAnimation::Running);
    animator.jumpTo(Qt::PartiallyChecked);
    QCOMPARE(animation(target, "pos")->state(), QAbstractAnimation::Stopped);
    QCOMPARE(animation(target, "size")->state(), QAbstractAnimation::Stopped);
    // Events are processed and 20 ms waited, so that a stopped animation which still ticked would
    // show as a moved widget below.
    QCoreApplication::processEvents();
    QTest::qWait(20);
    QCOMPARE(target.pos(), QPoint(20, 4));
    QCOMPARE(target.size(), QSize(25, 13));
    QCOMPARE(animator.state(), Qt::PartiallyChecked);
}

// A slide sent back half way starts again from the end it left, not from
// where the child happens to be: each slide runs between two stored places.
void tst_SwitchAnimator::interruptedSlideStartsFromTheOldEnd()
{
    QWidget target;
    SwitchAnimator animator(&target, SwitchAnimator::Position | SwitchAnimator::Size, longSlideMs);
    startLongSlide(animator);
    QPropertyAnimation *move = animation(target, "pos");
    QPropertyAnimation *grow = animation(target, "size");
    // Half way: the child stands between the two places.
    move->setCurrentTime(longSlideMs / 2);
    grow->setCurrentTime(longSlideMs / 2);
    // From (2,3) to (40,5), half of 38 and of 2 gives (21,4). Height goes from 12 to 14, giving
    // 13; width from 11 to 50 is 30.5, expected here as 31.
    QCOMPARE(target.pos(), QPoint(21, 4));
    QCOMPARE(target.size(), QSize(31, 13));

    animator.animateTo(Qt::Unchecked);
    QCOMPARE(move->state(), QAbstractAnimation::Running);
    // The new slide starts from the Checked place (40,5), where the interrupted slide was heading,
    // not from (21,4) where the widget stands.
    QCOMPARE(move->startValue().toPoint(), QPoint(40, 5));
    QCOMPARE(move->endValue().toPoint(), QPoint(2, 3));
    QCOMPARE(grow->startValue().toSize(), QSize(50, 14));
    QCOMPARE(grow->endValue().toSize(), QSize(11, 12));
    // Rewinding to time zero puts the widget on the stored Checked place that the new slide begins
    // from.
    move->setCurrentTime(0);
    grow->setCurrentTime(0);
    QCOMPARE(target.pos(), QPoint(40, 5));
    QCOMPARE(target.size(), QSize(50, 14));
}

QTEST_MAIN(tst_SwitchAnimator)
#include "tst_switchanimator.moc"
