#include "application/wfviewrequestpause.h"
#include "measurement/core/stderrors.h"
#include "measurement/module/kaerrors.h"

#include <QSignalSpy>
#include <QtTest>

using namespace TkMeas;

// When a module that refused a repeated waveform request is asked again,
// and which of its reasons the user is told.
class tst_WfViewRequestPause : public QObject
{
    Q_OBJECT

private slots:
    void kindOfRefusal_data();
    void kindOfRefusal();
    void pauseGrowsToItsCap_data();
    void pauseGrowsToItsCap();
    void eachReasonIsToldOnce();
};

void tst_WfViewRequestPause::kindOfRefusal_data()
{
    QTest::addColumn<TkError>("err");
    QTest::addColumn<bool>("lasting");
    // A module that is busy, in another mode, or answers with a code this
    // program does not know: later it may take the same request.
    QTest::newRow("not ready") << KaErrors::deviceError(KaErrors::DevNotReady) << false;
    QTest::newRow("not in this mode")
            << KaErrors::deviceError(KaErrors::DevOperationNotSupportedInMode) << false;
    QTest::newRow("unknown device code") << KaErrors::deviceError(99) << false;
    QTest::newRow("connection lost") << KaErrors::connectionLost() << false;
    QTest::newRow("no connection") << StdErrors::noValidDeviceConnection() << false;
    // What was asked, which the module refuses every time.
    QTest::newRow("waveform size")
            << KaErrors::deviceError(KaErrors::DevInvalidWaveformSize) << true;
    QTest::newRow("no waveforms") << KaErrors::deviceError(KaErrors::DevWaveformsNotSupported)
                                  << true;
    QTest::newRow("parameter") << KaErrors::deviceError(KaErrors::DevInvalidCommandParameter)
                               << true;
    QTest::newRow("unknown command")
            << KaErrors::deviceError(KaErrors::DevInvalidCommandCode) << true;
    QTest::newRow("not sent: samples") << KaErrors::reqSampleCountInvalid(0, 1) << true;
    // The same codes from another layer are other errors.
    QTest::newRow("code 10 of another layer")
            << TkError(KaErrors::DevInvalidWaveformSize, QStringLiteral("x"), QStringLiteral("HL"))
            << false;
}

void tst_WfViewRequestPause::kindOfRefusal()
{
    QFETCH(TkError, err);
    QFETCH(bool, lasting);
    WfViewRequestPause pause;
    QVERIFY(!pause.holds(100));
    pause.refuse(err, 100);
    QCOMPARE(pause.isLasting(), lasting);
    QVERIFY(pause.holds(100));
    // A lasting refusal holds only the request it refused: another duration
    // is asked at once. A passing one holds any until its time is up.
    QCOMPARE(pause.holds(200), !lasting);
    QCOMPARE(pause.resumesAt().isValid(), !lasting);
    if (!lasting) {
        QSignalSpy elapsed(&pause, &WfViewRequestPause::elapsed);
        const QDateTime told = pause.resumesAt();
        const qint64 left = QDateTime::currentDateTime().msecsTo(told);
        QVERIFY2(left > WfViewRequestPause::minPauseMs - 100, qPrintable(QString::number(left)));
        QVERIFY2(elapsed.wait(10000), "the pause never ended");
        QVERIFY(!pause.holds(100));
        QVERIFY(!pause.resumesAt().isValid());
        // Not earlier than the user was told.
        const QDateTime now = QDateTime::currentDateTime();
        QVERIFY2(now >= told,
                 qPrintable(now.toString(Qt::ISODateWithMs) + " before "
                            + told.toString(Qt::ISODateWithMs)));
    }
    pause.accept();
    QVERIFY(!pause.holds(100));
    QCOMPARE(pause.refusals(), 0);
}

void tst_WfViewRequestPause::pauseGrowsToItsCap_data()
{
    QTest::addColumn<int>("frameTimeMs");
    QTest::addColumn<QList<int>>("pausesMs");
    // Once the frame's duration, at least a second, then twice as long
    // with each refusal in a row, never more than 15 s.
    QTest::newRow("10 ms frames") << 10 << QList<int>{1000, 2000, 4000, 8000, 15000, 15000};
    QTest::newRow("3 s frames") << 3000 << QList<int>{3000, 6000, 12000, 15000};
    QTest::newRow("5 s frames") << 5000 << QList<int>{5000, 10000, 15000};
    QTest::newRow("beyond the cap") << 20000 << QList<int>{15000, 15000};
}

void tst_WfViewRequestPause::pauseGrowsToItsCap()
{
    QFETCH(int, frameTimeMs);
    QFETCH(QList<int>, pausesMs);
    for (int i = 0; i < pausesMs.size(); ++i)
        QCOMPARE(WfViewRequestPause::pauseMs(i + 1, frameTimeMs), pausesMs.at(i));
    // However long a module goes on refusing.
    QCOMPARE(WfViewRequestPause::pauseMs(1000, frameTimeMs), WfViewRequestPause::maxPauseMs);

    // The pause a refusal starts is the one for its place in the run.
    WfViewRequestPause pause;
    const TkError busy = KaErrors::deviceError(KaErrors::DevNotReady);
    for (int i = 0; i < pausesMs.size(); ++i) {
        const QDateTime before = QDateTime::currentDateTime();
        pause.refuse(busy, frameTimeMs);
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(pause.resumesAt() >= before.addMSecs(pausesMs.at(i)));
        QVERIFY(pause.resumesAt() <= after.addMSecs(pausesMs.at(i)));
    }
    // Taken: the next refusal starts from the shortest pause again.
    pause.accept();
    const QDateTime before = QDateTime::currentDateTime();
    pause.refuse(busy, frameTimeMs);
    QVERIFY(pause.resumesAt() <= QDateTime::currentDateTime().addMSecs(pausesMs.first()));
    QVERIFY(pause.resumesAt() >= before.addMSecs(pausesMs.first()));
}

void tst_WfViewRequestPause::eachReasonIsToldOnce()
{
    WfViewRequestPause pause;
    const TkError busy = KaErrors::deviceError(KaErrors::DevNotReady);
    const TkError mode = KaErrors::deviceError(KaErrors::DevOperationNotSupportedInMode);
    QVERIFY(pause.refuse(busy, 10));
    QVERIFY(!pause.refuse(busy, 10));
    QVERIFY(pause.refuse(mode, 10));
    // A reason already told is not news again when the module comes and
    // goes between taking and refusing.
    QVERIFY(!pause.refuse(busy, 10));
    QCOMPARE(pause.refusals(), 4);
    pause.accept();
    QVERIFY(!pause.refuse(busy, 10));
    QCOMPARE(pause.refusals(), 1);
    // Asked by hand, or the module back: everything is news again.
    pause.reset();
    QVERIFY(!pause.holds(10));
    QVERIFY(pause.refuse(busy, 10));
    QVERIFY(pause.refuse(mode, 10));
}

QTEST_MAIN(tst_WfViewRequestPause)
#include "tst_wfviewrequestpause.moc"
