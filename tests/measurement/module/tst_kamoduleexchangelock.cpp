#include "measurement/module/kamoduleexchangelock.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using TkMeas::KaModuleExchangeLock;

namespace {

// Until n threads wait for their turn; a started thread gets there in the
// end, however busy the machine, so only a broken lock meets the limit.
bool waitForWaiting(const KaModuleExchangeLock &lock, int n)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        if (lock.waiting() == n)
            return true;
        std::this_thread::yield();
    }
    return false;
}

} // namespace

// The turns of one module's exchanges, as a waveform read that asks again
// at once after every transaction and a poll that waits meanwhile take them.
class tst_KaModuleExchangeLock : public QObject
{
    Q_OBJECT
private slots:
    void waitingThreadIsNextAtTheBoundary();
    void turnsInTheOrderAsked();
    void uncontendedTakesNoTurn();
};

void tst_KaModuleExchangeLock::waitingThreadIsNextAtTheBoundary()
{
    KaModuleExchangeLock lock;
    // A plain mutex hands the lock to the thread that asks again at once
    // in most rounds; a fair hand-off in every one.
    for (int round = 0; round < 50; ++round) {
        std::string order; // written under the lock only
        lock.lock(); // the read's transaction in flight
        std::thread poll([&] {
            lock.lock();
            order += 'p';
            lock.unlock();
        });
        QVERIFY(waitForWaiting(lock, 1));
        lock.unlock();
        lock.lock(); // the read's next transaction, asked for at once
        order += 'r';
        lock.unlock();
        poll.join();
        QCOMPARE(QString::fromStdString(order), QStringLiteral("pr"));
        QCOMPARE(lock.waiting(), 0);
    }
}

void tst_KaModuleExchangeLock::turnsInTheOrderAsked()
{
    KaModuleExchangeLock lock;
    std::string order;
    lock.lock();
    std::vector<std::thread> threads;
    // Each asks only once the one before waits: the order they asked in.
    for (char name : std::string("abcd")) {
        const int before = int(threads.size());
        threads.emplace_back([&lock, &order, name] {
            lock.lock();
            order += name;
            lock.unlock();
        });
        QVERIFY(waitForWaiting(lock, before + 1));
    }
    lock.unlock();
    for (std::thread &t : threads)
        t.join();
    QCOMPARE(QString::fromStdString(order), QStringLiteral("abcd"));
}

void tst_KaModuleExchangeLock::uncontendedTakesNoTurn()
{
    KaModuleExchangeLock lock;
    for (int i = 0; i < 1000; ++i) {
        lock.lock();
        QCOMPARE(lock.waiting(), 0);
        lock.unlock();
    }
}

QTEST_GUILESS_MAIN(tst_KaModuleExchangeLock)
#include "tst_kamoduleexchangelock.moc"
