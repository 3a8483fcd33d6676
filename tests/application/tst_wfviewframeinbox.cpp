#include "application/wfviewframeinbox.h"

#include <QtTest>

namespace {

WfViewFrameInbox::Frame frame()
{
    return {QSharedPointer<KaDeviceWfChData>::create(QSharedPointer<TkMeas::KaWfInfo>::create(),
                                                     QSharedPointer<TkMeas::KaWfChInfo>::create())};
}

} // namespace

// Counts the wake-ups the inbox sends.
class WakeCounter : public QObject
{
    Q_OBJECT

public:
    int wakes = 0;

public slots:
    void wake() { ++wakes; }
};

class tst_WfViewFrameInbox : public QObject
{
    Q_OBJECT

private slots:
    void oneWakeUntilEachTake();
};

// Frames of two modules, in three rounds: every round's frames wake the
// target once, however many came, and the next round's wake it again.
void tst_WfViewFrameInbox::oneWakeUntilEachTake()
{
    WakeCounter target;
    WfViewFrameInbox inbox(&target, "wake");
    QObject a;
    QObject b;
    for (int round = 1; round <= 3; ++round) {
        const WfViewFrameInbox::Frame older = frame();
        const WfViewFrameInbox::Frame newer = frame();
        const WfViewFrameInbox::Frame other = frame();
        inbox.post(&a, older);
        inbox.post(&b, other);
        inbox.post(&a, newer);
        QCOMPARE(target.wakes, round - 1);
        QCoreApplication::processEvents();
        QCOMPARE(target.wakes, round);
        // Nothing new: no second wake for the same frames.
        QCoreApplication::processEvents();
        QCOMPARE(target.wakes, round);
        const QList<WfViewFrameInbox::Pending> taken = inbox.take();
        QCOMPARE(taken.size(), 2);
        QCOMPARE(taken.at(0).task, &a);
        QCOMPARE(taken.at(0).frame, newer);
        QCOMPARE(taken.at(1).task, &b);
        QCOMPARE(taken.at(1).frame, other);
        QCOMPARE(inbox.replaced(), quint64(round));
    }
    QVERIFY(inbox.take().isEmpty());
}

QTEST_GUILESS_MAIN(tst_WfViewFrameInbox)
#include "tst_wfviewframeinbox.moc"
