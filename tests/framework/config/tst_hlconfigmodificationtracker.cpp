/*
 * Tests the undo and redo history kept by HLConfigModificationTracker. Most tests drive it with
 * Step operations, which add a value to a shared counter, so the counter shows the net effect of
 * executing, undoing, merging, trimming and restoring. History bundles a fixture configuration, a
 * tracker bound to it, that counter, and every error description that HLErrorIndication raises
 * while the History lives. Each test then checks positions (curPos, savedPos, opCount), the texts
 * and enabled states of the actions, the modifyStateChanged signal and the error messages. Plain
 * checks the operation base class defaults, and the device tests run HLDevicesConfigOpAddDevice
 * against fixture references.
 */
#include "cfgfixture.h"
#include "tests/controls/shownastext.h"

#include "framework/config/hlconfigmodificationop.h"
#include "framework/config/hlconfigmodificationtracker.h"
#include "framework/config/hldevicesconfigopadddevice.h"
#include "framework/errors/hlerrordescription.h"
#include "framework/errors/hlerrorindication.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

namespace {

// An operation that adds its value to a counter, for the history tests.
class Step : public HLConfigModificationOp
{
public:
    // The counter is shared by every step of a test; the log is optional and only uiUpdate writes
    // to it.
    Step(int *counter, int value, QStringList *log = nullptr)
        : m_counter(counter)
        , m_value(value)
        , m_log(log)
    { }

    QString text() const override
    {
        // An untitled step has empty text, so untitledOperation can check an error message that
        // quotes no name.
        return untitled ? QString() : QStringLiteral("Step %1").arg(m_value);
    }
    // Only mergeable steps share the id "step"; an empty id takes no part in merging.
    QString mergeId() const override { return mergeable ? QStringLiteral("step") : QString(); }
    // A zero value also counts as invalid, so a merge that cancels out (1 + -1 = 0) leaves an
    // invalid operation, which mergeIntoNothing relies on.
    bool isValid() const override { return valid && m_value != 0; }
    int mergeIntervalMs() const override { return interval; }
    bool isMergeable() const override { return mergeable; }
    bool merge(HLConfigModificationOp *prev) override
    {
        // Folds the earlier step's value into this one: merging 1 then 2 gives one entry of 3. The
        // cast relies on prev being a Step, since only Step returns the id "step".
        m_value += static_cast<Step *>(prev)->m_value;
        return true;
    }
    void exec(HLConfig *, TkError &err) override
    {
        // A refused step reports code -5 and leaves the counter untouched, so the tests can check
        // the code is carried into the error description.
        if (failExec) {
            err = TkError(-5, QStringLiteral("refused"), QStringLiteral("HL"));
            return;
        }
        *m_counter += m_value;
    }
    void undo(HLConfig *, TkError &err) override
    {
        if (failUndo) {
            err = TkError(-6, QStringLiteral("stuck"), QStringLiteral("HL"));
            return;
        }
        *m_counter -= m_value;
    }
    // Records "ui-undo N" or "ui-redo N" so the tests can see which steps reached the user
    // interface, and in what order.
    void uiUpdate(HLConfig *, bool undo, TkError &) override
    {
        if (m_log)
            *m_log << QStringLiteral("%1 %2").arg(undo ? "ui-undo" : "ui-redo").arg(m_value);
    }

    // valid, mergeable, interval, failExec, failUndo and untitled can be set on a step before or
    // after it runs; failedRedo sets failExec after the first execution.
    bool valid = true;
    bool mergeable = false;
    // The default of 500 equals the base class default that operationDefaults checks; merge_data
    // sets 0 and -1 to get no merge.
    int interval = 500;
    bool failExec = false;
    bool failUndo = false;
    bool untitled = false;

private:
    int *m_counter;
    int m_value;
    QStringList *m_log;
};

// An operation that overrides only what it must, merging under its own id
// when it has one.
class Plain : public HLConfigModificationOp
{
public:
    explicit Plain(const QString &id = QString())
        : m_id(id)
    { }
    QString text() const override { return QStringLiteral("Plain"); }
    QString mergeId() const override
    {
        // With no id of its own, Plain falls back to the base class, whose mergeId is empty.
        return m_id.isEmpty() ? HLConfigModificationOp::mergeId() : m_id;
    }
    bool isMergeable() const override
    {
        return !m_id.isEmpty() || HLConfigModificationOp::isMergeable();
    }
    bool merge(HLConfigModificationOp *) override { return true; }
    void exec(HLConfig *, TkError &) override { }
    void undo(HLConfig *, TkError &) override { }

private:
    QString m_id;
};

// Holds one test's configuration, tracker, counter and collected errors; the tracker is bound to
// cfg in the constructor.
struct History
{
    Fx::Config cfg;
    HLConfigModificationTracker tracker;
    int counter = 0;
    QList<QSharedPointer<const HLErrorDescription>> errors;
    QMetaObject::Connection conn;

    History()
    {
        tracker.setConfig(&cfg);
        // The lambda captures this, so the destructor must disconnect it. Otherwise errors raised
        // after the History is gone would be appended to a destroyed list.
        conn = QObject::connect(
                HLErrorIndication::instance(), &HLErrorIndication::error,
                [this](QSharedPointer<const HLErrorDescription> e) { errors << e; });
    }
    ~History() { QObject::disconnect(conn); }

    Step *step(int value) { return new Step(&counter, value); }
    // Returns execOpChecked's result; most tests ignore it and check counter and positions
    // instead.
    bool run(Step *op) { return tracker.execOpChecked(op); }
};

} // namespace

class tst_HLConfigModificationTracker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fx::init(); }
    void actionsFollowTheHistory();
    void undoRedo();
    void newOperationDropsTheRedoTail();
    void merge_data();
    void merge();
    void mergeAtTheSavedPosition();
    void mergeIntoNothing();
    void trimming();
    void restore();
    void restoreStopsOnAFailedStep();
    void droppedOperationsAreErrors();
    void failedExecution();
    void failedUndo();
    void saveDoneAndClear();
    void deviceOperation();
    void tipsShowDeviceNamesAsTheyStand();
    void defaults();
    void operationDefaults();
    void failedRedo();
    void untitledOperation();
    void errorTexts();
    void userInterfaceUpdates();
    void anotherConfiguration();
};

void tst_HLConfigModificationTracker::actionsFollowTheHistory()
{
    History h;
    QAction *undo = h.tracker.undoAction();
    QAction *redo = h.tracker.redoAction();
    QAction *restore = h.tracker.restoreAction();
    QCOMPARE(undo->text(), QStringLiteral("Undo"));
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    QVERIFY(!restore->isEnabled());
    QCOMPARE(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    QCOMPARE(redo->shortcut(), QKeySequence(QKeySequence::Redo));
    QVERIFY(!undo->icon().isNull());
    QVERIFY(!redo->icon().isNull());
    QVERIFY(!restore->icon().isNull());
    QCOMPARE(restore->text(), QStringLiteral("Restore last saved configuration"));

    // After one step, curPos 1 differs from savedPos 0, so undo and restore turn on and the undo
    // text names the step.
    h.run(h.step(3));
    QCOMPARE(undo->text(), QStringLiteral("Undo: Step 3"));
    QVERIFY(undo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("Redo"));
    QVERIFY(!redo->isEnabled());
    QVERIFY(restore->isEnabled());
    // Triggering the action undoes just as undo() does: the counter returns to 0 and redo takes
    // over the step's text.
    undo->trigger();
    QCOMPARE(redo->text(), QStringLiteral("Redo: Step 3"));
    QVERIFY(redo->isEnabled());
    QCOMPARE(h.counter, 0);
}

void tst_HLConfigModificationTracker::undoRedo()
{
    History h;
    QSignalSpy modified(&h.tracker, &HLConfigModificationTracker::modifyStateChanged);
    h.run(h.step(1));
    h.run(h.step(10));
    QCOMPARE(h.counter, 11);
    // The signal fires only when the modified state flips: two runs give one emission (true), and
    // undoing both gives a second one (false).
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.first().first().toBool(), true);
    QVERIFY(h.tracker.isModified());
    QVERIFY(h.tracker.undo());
    QVERIFY(h.tracker.undo());
    QCOMPARE(h.counter, 0);
    QVERIFY(!h.tracker.isModified());
    QCOMPARE(modified.count(), 2);
    // Nothing left to undo: no step, no error.
    QVERIFY(h.tracker.undo());
    QVERIFY(h.tracker.redo());
    QCOMPARE(h.counter, 1);
    QCOMPARE(h.tracker.curPos(), 1);
}

void tst_HLConfigModificationTracker::newOperationDropsTheRedoTail()
{
    History h;
    h.run(h.step(1));
    h.run(h.step(2));
    h.run(h.step(4));
    h.tracker.saveDone();
    h.tracker.undo();
    h.tracker.undo();
    // From position 3, two undos leave position 1. Running step 8 drops the 2 and 4 entries,
    // giving history [1, 8] and counter 1 + 8 = 9. Saved position 3 was in the dropped part.
    h.run(h.step(8));
    QCOMPARE(h.tracker.opCount(), 2);
    QCOMPARE(h.counter, 9);
    // The saved state went with the dropped operations.
    QCOMPARE(h.tracker.savedPos(), -1);
    QVERIFY(h.tracker.isModified());
    QVERIFY(!h.tracker.restoreAction()->isEnabled());
}

void tst_HLConfigModificationTracker::merge_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("mergeable");
    QTest::addColumn<int>("entries");
    // Columns are the second step's merge interval, whether both steps are mergeable, and the
    // expected number of history entries.
    QTest::newRow("within the interval") << 60000 << true << 1;
    QTest::newRow("interval passed") << 0 << true << 2;
    QTest::newRow("no interval") << -1 << true << 2;
    QTest::newRow("not mergeable") << 60000 << false << 2;
}

void tst_HLConfigModificationTracker::merge()
{
    QFETCH(int, interval);
    QFETCH(bool, mergeable);
    History h;
    Step *first = h.step(1);
    first->mergeable = mergeable;
    h.run(first);
    Step *second = h.step(2);
    second->mergeable = mergeable;
    second->interval = interval;
    h.run(second);
    QTEST(h.tracker.opCount(), "entries");
    QCOMPARE(h.counter, 3);
    h.tracker.undo();
    // If merged, the one entry holds 3 and undo returns the counter to 0; otherwise undo removes
    // only the 2, leaving 1.
    QCOMPARE(h.counter, h.tracker.opCount() == 1 ? 0 : 1);
}

void tst_HLConfigModificationTracker::mergeAtTheSavedPosition()
{
    History h;
    Step *first = h.step(1);
    first->mergeable = true;
    h.run(first);
    h.tracker.saveDone();
    Step *second = h.step(2);
    second->mergeable = true;
    second->interval = 60000;
    // The merge rewrites the entry the saved position pointed after, so the saved state no longer
    // exists in the history.
    h.run(second);
    QCOMPARE(h.tracker.opCount(), 1);
    // The saved state (after the first step alone) is no longer in the
    // history.
    QCOMPARE(h.tracker.savedPos(), -1);
    QVERIFY(h.tracker.isModified());
}

void tst_HLConfigModificationTracker::mergeIntoNothing()
{
    History h;
    h.run(h.step(5));
    Step *first = h.step(1);
    first->mergeable = true;
    h.run(first);
    Step *undoIt = h.step(-1);
    undoIt->mergeable = true;
    undoIt->interval = 60000;
    // Merged, the two cancel out: the history loses both.
    h.run(undoIt);
    QCOMPARE(h.tracker.opCount(), 1);
    // The merged entry is removed and the position falls back to just after step 5, which stays
    // applied.
    QCOMPARE(h.tracker.curPos(), 1);
    QCOMPARE(h.counter, 5);
}

void tst_HLConfigModificationTracker::trimming()
{
    History h;
    // With a limit of 3, the fourth entry pushes out the oldest and savedPos shifts from 1 to 0.
    // The fifth pushes out the entry at the saved state, so savedPos becomes -1.
    h.tracker.setMaxOpCount(3);
    h.run(h.step(1));
    h.tracker.saveDone();
    QCOMPARE(h.tracker.savedPos(), 1);
    h.run(h.step(2));
    h.run(h.step(4));
    h.run(h.step(8));
    QCOMPARE(h.tracker.opCount(), 3);
    QCOMPARE(h.tracker.curPos(), 3);
    QCOMPARE(h.tracker.savedPos(), 0);
    h.run(h.step(16));
    QCOMPARE(h.tracker.savedPos(), -1);
    QCOMPARE(h.tracker.undoAction()->text(), QStringLiteral("Undo: Step 16"));
}

void tst_HLConfigModificationTracker::restore()
{
    History h;
    QStringList log;
    h.run(new Step(&h.counter, 1, &log));
    h.tracker.saveDone();
    h.run(new Step(&h.counter, 2, &log));
    h.run(new Step(&h.counter, 4, &log));
    h.run(new Step(&h.counter, 8, &log));
    // Restoring from position 4 to saved position 1 undoes 8, 4 and 2, leaving counter 1.
    QVERIFY(h.tracker.restore());
    QCOMPARE(h.counter, 1);
    QCOMPARE(h.tracker.curPos(), 1);
    QVERIFY(!h.tracker.isModified());
    // The user interface follows only the last step.
    QCOMPARE(log, QStringList{"ui-undo 2"});

    // Forward again to a position saved later.
    h.tracker.redo();
    // Redo twice reaches position 3 (counter 1 + 2 + 4 = 7), which is saved; two undos go back to
    // 1. The restore then redoes 2 and 4, and only the last of them updates the UI.
    h.tracker.redo();
    h.tracker.saveDone();
    h.tracker.undo();
    h.tracker.undo();
    log.clear();
    QVERIFY(h.tracker.restore());
    QCOMPARE(h.counter, 7);
    QCOMPARE(log, QStringList{"ui-redo 4"});
}

void tst_HLConfigModificationTracker::restoreStopsOnAFailedStep()
{
    History h;
    h.tracker.saveDone();
    h.run(h.step(1));
    Step *stuck = h.step(2);
    stuck->failUndo = true;
    h.run(stuck);
    h.run(h.step(4));
    // Restoring from 3 toward saved position 0 undoes 4, then fails on 2. It stops at position 2
    // with counter 1 + 2 = 3, and raises one error.
    QVERIFY(!h.tracker.restore());
    QCOMPARE(h.tracker.curPos(), 2);
    QCOMPARE(h.counter, 3);
    QCOMPARE(h.errors.size(), 1);
    QCOMPARE(h.errors.first()->message(), QStringLiteral("Cannot undo operation 'Step 2'"));
}

void tst_HLConfigModificationTracker::droppedOperationsAreErrors()
{
    History h;
    Step *invalid = h.step(1);
    invalid->valid = false;
    TkError err;
    // An invalid operation gets code -30 and type "HL" and is neither run nor recorded.
    h.tracker.execOp(invalid, err);
    QCOMPARE(err.code(), -30);
    QCOMPARE(err.type(), QStringLiteral("HL"));
    QCOMPARE(h.tracker.opCount(), 0);
    QCOMPARE(h.counter, 0);

    // A tracker without a configuration drops the operation with code -31. The three errors are
    // one for the invalid step and one for each call on alone.
    HLConfigModificationTracker alone;
    QVERIFY(!alone.execOpChecked(h.step(1)));
    TkError none;
    alone.execOp(h.step(1), none);
    QCOMPARE(none.code(), -31);
    QCOMPARE(h.counter, 0);
    QCOMPARE(h.errors.size(), 3);
    QCOMPARE(h.errors.first()->message(), QStringLiteral("Cannot execute operation 'Step 1'"));
}

void tst_HLConfigModificationTracker::failedExecution()
{
    History h;
    h.run(h.step(1));
    Step *refused = h.step(2);
    refused->failExec = true;
    TkError err;
    h.tracker.execOp(refused, err);
    QCOMPARE(err.code(), -5);
    QCOMPARE(h.tracker.opCount(), 1);
    QCOMPARE(h.errors.size(), 1);
    QCOMPARE(h.errors.first()->message(), QStringLiteral("Cannot execute operation 'Step 2'"));
    QCOMPARE(h.errors.first()->error().code(), -5);
}

void tst_HLConfigModificationTracker::failedUndo()
{
    History h;
    Step *stuck = h.step(1);
    stuck->failUndo = true;
    h.run(stuck);
    // A failed undo leaves both position and counter where they were.
    QVERIFY(!h.tracker.undo());
    QCOMPARE(h.tracker.curPos(), 1);
    QCOMPARE(h.counter, 1);
}

void tst_HLConfigModificationTracker::saveDoneAndClear()
{
    History h;
    QSignalSpy modified(&h.tracker, &HLConfigModificationTracker::modifyStateChanged);
    h.run(h.step(1));
    h.tracker.saveDone();
    // Running emits true and saving emits false, hence two emissions.
    QCOMPARE(modified.count(), 2);
    QCOMPARE(modified.last().first().toBool(), false);
    // At the saved position there is nothing to restore.
    QVERIFY(!h.tracker.restoreAction()->isEnabled());
    QCOMPARE(h.tracker.savedPos(), 1);
    h.run(h.step(2));
    // clear empties the history and also unbinds the configuration, so the state is unmodified.
    h.tracker.clear();
    QCOMPARE(modified.last().first().toBool(), false);
    QCOMPARE(h.tracker.opCount(), 0);
    QCOMPARE(h.tracker.config(), nullptr);
    // Without a configuration the tracker only drops what it is given.
    QVERIFY(!h.run(h.step(4)));
    // Counter 3 is 1 + 2; the step of 4 never ran.
    QCOMPARE(h.counter, 3);
}

void tst_HLConfigModificationTracker::deviceOperation()
{
    History h;
    Fx::Ref ref(QStringLiteral("A"));
    // The reference uses the fixture's default type, so a plugin serves it and the device joins
    // the configuration order.
    QVERIFY(h.tracker.execOpChecked(new HLDevicesConfigOpAddDevice(&ref)));
    QCOMPARE(h.cfg.order(), QStringList{"A"});
    QCOMPARE(h.tracker.undoAction()->text(), QStringLiteral("Undo: Add device 'A'"));
    h.tracker.undo();
    QVERIFY(h.cfg.order().isEmpty());
    h.tracker.redo();
    QCOMPARE(h.cfg.order(), QStringList{"A"});
    // A reference no plugin serves is dropped as an error.
    const Fx::Type unknown(QStringLiteral("Nobody's"));
    Fx::Ref orphan(QStringLiteral("X"), unknown);
    QVERIFY(!h.tracker.execOpChecked(new HLDevicesConfigOpAddDevice(&orphan)));
    QCOMPARE(h.tracker.opCount(), 1);
    // instance() returns the same tracker on every call.
    QVERIFY(HLConfigModificationTracker::instance() == HLConfigModificationTracker::instance());
}

// A device named with a tag: the tip of the undo and redo buttons reads
// its name as it stands.
void tst_HLConfigModificationTracker::tipsShowDeviceNamesAsTheyStand()
{
    History h;
    Fx::Ref tagged(QStringLiteral("<b>B</b>"));
    QVERIFY(h.tracker.execOpChecked(new HLDevicesConfigOpAddDevice(&tagged)));
    QCOMPARE(shownAsText(h.tracker.undoAction()->toolTip()),
             QStringLiteral("Undo: Add device '<b>B</b>'"));
    h.tracker.undo();
    QCOMPARE(shownAsText(h.tracker.redoAction()->toolTip()),
             QStringLiteral("Redo: Add device '<b>B</b>'"));
    // With nothing left to undo, the tip is the bare "Undo".
    QCOMPARE(h.tracker.undoAction()->toolTip(), QStringLiteral("Undo"));
}

void tst_HLConfigModificationTracker::defaults()
{
    HLConfigModificationTracker tracker;
    // A fresh tracker allows 32768 entries and starts at position 0, which is also the saved
    // position.
    QCOMPARE(tracker.maxOpCount(), 32768);
    QCOMPARE(tracker.curPos(), 0);
    QCOMPARE(tracker.savedPos(), 0);
    QVERIFY(!tracker.isModified());
    // No limit at all: nothing is trimmed.
    History h;
    // A maximum of 0 disables trimming, so savedPos stays at 0 after five steps (1 + 2 + 3 + 4 + 5
    // = 15).
    h.tracker.setMaxOpCount(0);
    for (int i = 1; i <= 5; ++i)
        h.run(h.step(i));
    QCOMPARE(h.tracker.opCount(), 5);
    QCOMPARE(h.tracker.savedPos(), 0);
    QCOMPARE(h.counter, 15);
}

void tst_HLConfigModificationTracker::operationDefaults()
{
    Plain plain;
    QCOMPARE(plain.mergeIntervalMs(), 500);
    QVERIFY(plain.isValid());
    QVERIFY(!plain.isMergeable());
    QCOMPARE(plain.mergeId(), QString());
    Plain other;
    // Two operations with empty ids are not mergeable, so tryMerge refuses.
    QVERIFY(!plain.tryMerge(&other));
    // Merged only under the same id.
    Plain a(QStringLiteral("a"));
    Plain a2(QStringLiteral("a"));
    Plain b(QStringLiteral("b"));
    // canMerge needs a non-null earlier operation with the same id, and tryMerge follows it.
    QVERIFY(a2.canMerge(&a));
    QVERIFY(!b.canMerge(&a));
    QVERIFY(!a.canMerge(nullptr));
    QVERIFY(a2.tryMerge(&a));
    QVERIFY(!b.tryMerge(&a));
    // A missing updater is left out.
    plain.addUpdater(nullptr);
    TkError err;
    plain.redoWithUi(nullptr, true, err);
    QVERIFY(err.isSuccess());
}

void tst_HLConfigModificationTracker::failedRedo()
{
    History h;
    Step *step = h.step(1);
    h.run(step);
    h.tracker.undo();
    step->failExec = true;
    // A failed redo leaves the position at 0 and keeps redo enabled, so it can be tried again. The
    // error carries the step's code -5.
    QVERIFY(!h.tracker.redo());
    QCOMPARE(h.tracker.curPos(), 0);
    QCOMPARE(h.counter, 0);
    QCOMPARE(h.errors.size(), 1);
    QCOMPARE(h.errors.first()->message(), QStringLiteral("Cannot redo operation 'Step 1'"));
    QCOMPARE(h.errors.first()->error().code(), -5);
    QVERIFY(h.tracker.redoAction()->isEnabled());
}

void tst_HLConfigModificationTracker::untitledOperation()
{
    History h;
    Step *refused = h.step(2);
    refused->untitled = true;
    refused->failExec = true;
    // Without a text, the message omits the quoted name.
    QVERIFY(!h.run(refused));
    QCOMPARE(h.errors.size(), 1);
    QCOMPARE(h.errors.first()->message(), QStringLiteral("Cannot execute operation"));
}

void tst_HLConfigModificationTracker::errorTexts()
{
    // Both error builders are static and need no tracker.
    const TkError invalid = HLConfigModificationTracker::invalidOperation(QStringLiteral("Move"));
    QCOMPARE(invalid.code(), -30);
    QCOMPARE(invalid.type(), QStringLiteral("HL"));
    QCOMPARE(invalid.text(),
             QStringLiteral("Operation cannot be applied to the configuration: Move"));
    const TkError none = HLConfigModificationTracker::noConfiguration();
    QCOMPARE(none.code(), -31);
    QCOMPARE(none.type(), QStringLiteral("HL"));
    QCOMPARE(none.text(), QStringLiteral("No configuration is open for the operation"));
}

// Undo and redo tell the user interface of each step unless told not to.
void tst_HLConfigModificationTracker::userInterfaceUpdates()
{
    History h;
    QStringList log;
    h.run(new Step(&h.counter, 1, &log));
    QCOMPARE(log, QStringList());
    // With UI updates off, undo and redo skip uiUpdate. Executing never called it either, as the
    // empty log before shows.
    h.tracker.setBgOpUiUpdateEn(false);
    h.tracker.undo();
    h.tracker.redo();
    QCOMPARE(log, QStringList());
    QCOMPARE(h.counter, 1);
    h.tracker.setBgOpUiUpdateEn(true);
    h.tracker.undo();
    h.tracker.redo();
    QCOMPARE(log, (QStringList{"ui-undo 1", "ui-redo 1"}));
}

void tst_HLConfigModificationTracker::anotherConfiguration()
{
    History h;
    h.run(h.step(1));
    h.run(h.step(2));
    // The same configuration again keeps the history.
    h.tracker.setConfig(&h.cfg);
    QCOMPARE(h.tracker.opCount(), 2);
    QCOMPARE(h.tracker.config(), &h.cfg);
    QSignalSpy modified(&h.tracker, &HLConfigModificationTracker::modifyStateChanged);
    Fx::Config other;
    // A different configuration empties the history and resets the position. Modified goes from
    // true to false, so exactly one signal is emitted.
    h.tracker.setConfig(&other);
    QCOMPARE(h.tracker.config(), &other);
    QCOMPARE(h.tracker.opCount(), 0);
    QCOMPARE(h.tracker.curPos(), 0);
    QVERIFY(!h.tracker.isModified());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.first().first().toBool(), false);
    QVERIFY(!h.tracker.undoAction()->isEnabled());
    // Unbinds other before it is destroyed, which happens before h is destroyed, since other was
    // declared later in this scope.
    h.tracker.setConfig(nullptr);
}

// Creates the application and runs every private slot above as a test.
QTEST_MAIN(tst_HLConfigModificationTracker)
#include "tst_hlconfigmodificationtracker.moc"
