/*
 * Checks LogModel, the item model over Log records: filtering by a chosen level, its three columns
 * and extra roles, clearing, a bounded record store and records delivered from worker threads.
 * Each slot builds a fresh model, which holds only the records reported after it was created. Most
 * slots attach QAbstractItemModelTester, so every row change is checked against the item-model
 * rules. The model keeps every record it stores (recordCount), while rowCount covers only those
 * that pass the current level, so changing the level filters the kept records again in arrival
 * order.
 */
#include "measurement/core/log.h"
#include "measurement/core/logmodel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace TkMeas;

class tst_LogModel : public QObject
{
    Q_OBJECT

private slots:
    void filtersByLevel();
    void columns();
    void clearForgetsEverything();
    void keepsBoundedNumberOfRecords();
    void viewsMayReadBackInsideSignals();
    void recordsFromWorkerThreads();
};

namespace {

// Reports one record per level, with the text "m" plus the level number, in the given order.
void reportLevels(const QList<int> &levels)
{
    for (int level : levels)
        Log::instance()->report(level, QStringLiteral("m%1").arg(level));
}

// Collects the Text column of every visible row, top to bottom.
QStringList shownTexts(const LogModel &model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, LogModel::TextColumn).data().toString();
    return texts;
}

} // namespace

void tst_LogModel::filtersByLevel()
{
    LogModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A filter at level 3 shows records whose level number is 3 or lower; from 5, 1, 8, 3, 4, 2,
    // 6, 7 that leaves m1, m3, m2 in arrival order.
    model.setLogLevel(Log::instance()->levelInfo(3));
    reportLevels({5, 1, 8, 3, 4, 2, 6, 7});
    QCOMPARE(shownTexts(model), (QStringList{"m1", "m3", "m2"}));
    QCOMPARE(model.recordCount(), 8);

    model.setLogLevel(Log::instance()->levelInfo(8));
    QCOMPARE(shownTexts(model), (QStringList{"m5", "m1", "m8", "m3", "m4", "m2", "m6", "m7"}));

    model.setLogLevel(Log::instance()->levelInfo(1));
    QCOMPARE(shownTexts(model), QStringList{"m1"});
    reportLevels({2, 1});
    // With the filter at 1, the new level 2 record is stored but hidden, and only the new m1 is
    // appended.
    QCOMPARE(shownTexts(model), (QStringList{"m1", "m1"}));
}

void tst_LogModel::columns()
{
    LogModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // An error record's shown text joins the message and the error's text with ": ".
    Log::instance()->error(QStringLiteral("Device open error"),
                           TkError(-3, QStringLiteral("Connection refused"), QStringLiteral("x")));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.index(0, LogModel::LevelColumn).data().toString(), QStringLiteral("Errors"));
    QCOMPARE(model.index(0, LogModel::TextColumn).data().toString(),
             QStringLiteral("Device open error: Connection refused"));
    const QString time = model.index(0, LogModel::TimeColumn).data().toString();
    QVERIFY(QDateTime::fromString(time, LogModel::timeFormat()).isValid());
    // Colour and level number come from custom roles on column 0; the colour is the int value of
    // Qt::GlobalColor.
    QCOMPARE(model.index(0, 0).data(LogModel::LevelColorRole).toInt(), int(Qt::red));
    QCOMPARE(model.index(0, 0).data(LogModel::LevelNumberRole).toInt(), 2);

    Log::instance()->report(12, QStringLiteral("unregistered"));
    // An unregistered level has number 0 and so passes every filter, without colour.
    QCOMPARE(model.rowCount(), 2);
    QVERIFY(!model.index(1, 0).data(LogModel::LevelColorRole).isValid());
    // The unregistered level shows an empty name in the Level column.
    QCOMPARE(model.index(1, LogModel::LevelColumn).data().toString(), QString());
}

void tst_LogModel::clearForgetsEverything()
{
    LogModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    reportLevels({1, 2, 3});
    // The spy is created after the reports, so only the removal caused by clear is counted.
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.recordCount(), 0);
    // All three rows go in a single rowsRemoved signal.
    QCOMPARE(removed.size(), 1);
    // Nothing comes back when the level changes.
    model.setLogLevel(Log::instance()->levelInfo(8));
    QCOMPARE(model.rowCount(), 0);
    model.clear();
    // Clearing an already empty model emits no removal signal.
    QCOMPARE(removed.size(), 1);
}

void tst_LogModel::keepsBoundedNumberOfRecords()
{
    // The second argument caps the stored records at 5.
    LogModel model(nullptr, 5);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setLogLevel(Log::instance()->levelInfo(2));
    for (int i = 0; i < 12; ++i)
        Log::instance()->report(i % 2 ? 2 : 4, QStringLiteral("r%1").arg(i));
    QCOMPARE(model.recordCount(), 5);
    // Records 7 to 11 remain; of them the shown (level 2) ones are 7, 9, 11.
    QCOMPARE(shownTexts(model), (QStringList{"r7", "r9", "r11"}));
    model.setLogLevel(Log::instance()->levelInfo(8));
    QCOMPARE(shownTexts(model), (QStringList{"r7", "r8", "r9", "r10", "r11"}));
}

void tst_LogModel::viewsMayReadBackInsideSignals()
{
    // A view reads rows and data from within the model's signals; with the
    // model's mutex held there this would hang.
    LogModel model;
    QStringList seen;
    // Reads rowCount and data back from inside each signal, as a view would.
    auto readBack = [&] {
        for (int row = 0; row < model.rowCount(); ++row)
            seen << model.index(row, LogModel::TextColumn).data().toString();
    };
    connect(&model, &QAbstractItemModel::rowsInserted, this, readBack);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, readBack);
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, readBack);
    // Run in this thread, but bounded: a hang fails instead of blocking CTest.
    bool done = false;
    // The sequence runs from the event loop that QTRY_VERIFY_WITH_TIMEOUT spins while it polls
    // done.
    QTimer::singleShot(0, this, [&] {
        reportLevels({1});
        model.setLogLevel(Log::instance()->levelInfo(8));
        model.clear();
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    QCOMPARE(model.recordCount(), 0);
    // The read-back inside the signals saw the inserted row.
    QVERIFY(seen.contains(QStringLiteral("m1")));
}

// Three workers each report 100 Info records. The records reach the model through this thread's
// event loop, so rowCount climbs to 300 only while QTRY processes events, and the model's default
// filter must let level 4 through.
void tst_LogModel::recordsFromWorkerThreads()
{
    LogModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<QThread *> workers;
    for (int t = 0; t < 3; ++t) {
        workers << QThread::create([t] {
            for (int i = 0; i < 100; ++i)
                Log::instance()->info(QStringLiteral("w%1").arg(t));
        });
    }
    for (QThread *worker : workers)
        worker->start();
    for (QThread *worker : workers) {
        QVERIFY(worker->wait(10000));
        delete worker;
    }
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 300, 5000);
}

QTEST_GUILESS_MAIN(tst_LogModel)
#include "tst_logmodel.moc"
