/*
 * Checks the process-wide Log singleton: its fixed table of eight levels, how it answers lookups
 * of unregistered numbers, the records its message signal carries, and how reports and lookups
 * behave across threads. Each slot attaches a QSignalSpy or a receiver to Log::instance() just
 * before reporting, so only the records that slot causes are counted. Every slot shares the same
 * singleton, so the level-count checks also show that earlier reports and lookups left the table
 * unchanged.
 */
#include "tests/measurement/core/fakedevice.h"

#include "measurement/core/deviceinfo.h"
#include "measurement/core/log.h"

#include <QtTest>

#include <atomic>
#include <memory>

using namespace TkMeas;

class tst_Log : public QObject
{
    Q_OBJECT

private slots:
    void levels_data();
    void levels();
    void unknownLevel();
    void reportWithDevice();
    void convenienceSlots_data();
    void convenienceSlots();
    void reportsFromOtherThreadsArriveQueued();
    void concurrentLookups();
};

// Each row pairs a level number with its display name and its colour; the colour is stored as the
// int of Qt::GlobalColor and compared with int(level.color()).
void tst_Log::levels_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("color");

    QTest::newRow("1") << 1 << "Critical Errors" << int(Qt::darkRed);
    QTest::newRow("2") << 2 << "Errors" << int(Qt::red);
    QTest::newRow("3") << 3 << "Warnings" << int(Qt::darkYellow);
    QTest::newRow("4") << 4 << "Info" << int(Qt::darkGreen);
    QTest::newRow("5") << 5 << "Details" << int(Qt::black);
    QTest::newRow("6") << 6 << "Debug 1" << int(Qt::gray);
    QTest::newRow("7") << 7 << "Debug 2" << int(Qt::gray);
    QTest::newRow("8") << 8 << "Debug 3" << int(Qt::gray);
}

void tst_Log::levels()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    QFETCH(int, color);

    const LogLevel level = Log::instance()->levelInfo(number);
    QCOMPARE(level.number(), number);
    QCOMPARE(level.name(), name);
    QVERIFY(level.hasColor());
    QCOMPARE(int(level.color()), color);
    // On every row the full list must be exactly 1 to 8 in ascending order.
    QCOMPARE(Log::instance()->levels(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// Level 9 is not in the table, so the emitted record carries the placeholder level: number 0,
// empty name and no colour.
void tst_Log::unknownLevel()
{
    QSignalSpy spy(Log::instance(), &Log::message);
    Log::instance()->report(9, QStringLiteral("odd"));
    QCOMPARE(spy.size(), 1);
    // The signal's single argument is a QSharedPointer<LogMessage>, read back from the spy's first
    // recorded call.
    const auto record = spy.at(0).at(0).value<QSharedPointer<LogMessage>>();
    QCOMPARE(record->level.number(), 0);
    QVERIFY(record->level.name().isEmpty());
    QVERIFY(!record->level.hasColor());
    // The lookup did not add the level.
    QCOMPARE(Log::instance()->levelInfo(9).number(), 0);
    // The table still has eight levels after reporting and looking up 9, so neither report nor
    // levelInfo registers unknown numbers.
    QCOMPARE(Log::instance()->levels().size(), 8);
}

void tst_Log::reportWithDevice()
{
    // The record text gets the prefix "BoxA, 42: ", built from this device's info, in front of the
    // message.
    const Fake::Device device(DeviceInfo(&Fake::Types::get().boxA, QStringLiteral("42")));
    QSignalSpy spy(Log::instance(), &Log::message);
    // The record's timestamp must fall between this moment and the check, so it is taken when the
    // report is made.
    const QDateTime before = QDateTime::currentDateTime();
    Log::instance()->report(5, QStringLiteral("Device opened successfully"), &device,
                            TkError::success());
    QCOMPARE(spy.size(), 1);
    const auto record = spy.at(0).at(0).value<QSharedPointer<LogMessage>>();
    QCOMPARE(record->text, QStringLiteral("BoxA, 42: Device opened successfully"));
    QCOMPARE(record->level.name(), QStringLiteral("Details"));
    QCOMPARE(record->level.color(), Qt::black);
    QVERIFY(record->err.isSuccess());
    QVERIFY(record->time >= before && record->time <= QDateTime::currentDateTime());
}

void tst_Log::convenienceSlots_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("code");

    // Each convenience call maps to a fixed level: info 4, detail 5, warning 3, error 2. Only
    // error takes a TkError, so only its record has code -7 and the others carry code 0.
    QTest::newRow("info") << "info" << 4 << 0;
    QTest::newRow("detail") << "detail" << 5 << 0;
    QTest::newRow("warning") << "warning" << 3 << 0;
    QTest::newRow("error") << "error" << 2 << -7;
}

void tst_Log::convenienceSlots()
{
    QFETCH(QString, call);
    QFETCH(int, level);
    QFETCH(int, code);

    Log *log = Log::instance();
    QSignalSpy spy(log, &Log::message);
    const TkError err(-7, QStringLiteral("bad"), QStringLiteral("test"));
    if (call == "info")
        log->info(QStringLiteral("m"));
    else if (call == "detail")
        log->detail(QStringLiteral("m"));
    else if (call == "warning")
        log->warning(QStringLiteral("m"));
    else
        log->error(QStringLiteral("m"), err);
    QCOMPARE(spy.size(), 1);
    const auto record = spy.at(0).at(0).value<QSharedPointer<LogMessage>>();
    QCOMPARE(record->level.number(), level);
    QCOMPARE(record->text, QStringLiteral("m"));
    QCOMPARE(record->err.code(), code);
}

// The receiver lives in this thread while the worker emits, so the automatic connection queues the
// call; the handler must therefore run in the main thread.
void tst_Log::reportsFromOtherThreadsArriveQueued()
{
    QObject receiver;
    QList<QSharedPointer<LogMessage>> received;
    QList<QThread *> threads;
    connect(Log::instance(), &Log::message, &receiver, [&](QSharedPointer<LogMessage> msg) {
        threads << QThread::currentThread();
        received << msg;
    });
    std::unique_ptr<QThread> worker(
            QThread::create([] { Log::instance()->warning(QStringLiteral("from worker")); }));
    worker->start();
    // The wait only proves that the worker ended; the record stays queued until QTRY processes
    // this thread's events.
    QVERIFY(worker->wait(5000));
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 5000);
    QCOMPARE(received[0]->text, QStringLiteral("from worker"));
    QCOMPARE(threads[0], QThread::currentThread());
}

void tst_Log::concurrentLookups()
{
    // Lookups of known and unknown levels from several threads at once.
    std::atomic<int> bad{0};
    QList<QThread *> workers;
    for (int t = 0; t < 4; ++t) {
        workers << QThread::create([&bad, t] {
            for (int i = 0; i < 20000; ++i) {
                // Numbers cycle from 0 to 19, so 12 of every 20 lookups hit unregistered numbers
                // that must give 0; for example t=3, i=17 gives number 0, expected 0.
                const int number = (i + t) % 20;
                const LogLevel level = Log::instance()->levelInfo(number);
                const int expected = number >= 1 && number <= 8 ? number : 0;
                // Mismatches go into one atomic counter shared by all four workers and are checked
                // once in the main thread.
                if (level.number() != expected)
                    ++bad;
            }
        });
    }
    for (QThread *worker : workers)
        worker->start();
    for (QThread *worker : workers) {
        QVERIFY(worker->wait(10000));
        // Each QThread made by QThread::create is owned here and is deleted only after it has
        // finished.
        delete worker;
    }
    QCOMPARE(bad.load(), 0);
    // The concurrent lookups of unknown numbers did not grow the table.
    QCOMPARE(Log::instance()->levels().size(), 8);
}

QTEST_GUILESS_MAIN(tst_Log)
#include "tst_log.moc"
