/*
 * Tests the indicator that listens to the error signals of the sources it is given and shows each
 * error as a critical box with only Ok. BoxCloser polls the top-level widgets every 20 ms, records
 * the first visible box with its context, and clicks Ok. Errors sent to the hub from a worker
 * thread arrive later on the GUI thread, so those cases wait with QTRY. A direct call on the main
 * thread returns only once its box is closed, so those cases compare at once. The cases cover text
 * and title, order, one box at a time, a burst of the same error collapsing, the parent window,
 * tags shown literally, and several sources.
 */
#include "framework/errors/hlerrorindication.h"
#include "framework/errors/hlerrormsgboxindicator.h"
#include "framework/widgets/hlmainwindowtracker.h"
#include "tests/controls/shownastext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// One record per box closed, in the order the boxes were closed.
struct SeenBox
{
    QString title;
    QString text;
    // What the reader sees of the text.
    QString shown;
    // Null while no main window is tracked.
    QWidget *parent;
    // The number of visible message boxes when this one was recorded.
    int openBoxes;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// Sends errors as the hub does, under the same signal.
class OtherSource : public QObject
{
    Q_OBJECT
signals:
    void error(QSharedPointer<const HLErrorDescription> err);
};

// Closes every message box as it appears and records what it showed.
class BoxCloser : public QObject
{
public:
    BoxCloser()
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &BoxCloser::poll);
        m_timer.start();
    }
    QList<SeenBox> seen;

private:
    void poll()
    {
        QList<QMessageBox *> boxes;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                boxes.append(box);
        }
        if (boxes.isEmpty())
            return;
        // Only one box per tick; any other box is handled on a later tick.
        QMessageBox *box = boxes.first();
        seen.append({box->windowTitle(), box->text(), shownAsText(box->text(), box->textFormat()),
                     box->parentWidget(), int(boxes.size()), box->icon(), box->standardButtons()});
        // Clicking Ok ends the box, so the call that opened it can return.
        box->button(QMessageBox::Ok)->click();
    }
    QTimer m_timer;
};

} // namespace

class tst_HLErrorMsgBoxIndicator : public QObject
{
    Q_OBJECT
private slots:
    void hubErrorBecomesBox();
    void successStillShowsError();
    void queuedErrorsShowInOrder();
    void burstOfSameErrorGivesOneBox_data();
    void burstOfSameErrorGivesOneBox();
    void parentIsTopWindow();
    void namesShownAsTheyStand_data();
    void namesShownAsTheyStand();
    void everySourceIsHeard();
};

// Every box is a critical one with the one button Ok.
static bool isCriticalOk(const SeenBox &box)
{
    return box.icon == QMessageBox::Critical
            && box.buttons == QMessageBox::StandardButtons(QMessageBox::Ok);
}

void tst_HLErrorMsgBoxIndicator::hubErrorBecomesBox()
{
    HLErrorMsgBoxIndicator indicator({HLErrorIndication::instance()});
    BoxCloser closer;
    // A worker thread, so the hub's signal crosses threads just as reports from background tasks
    // do.
    std::unique_ptr<QThread> worker(QThread::create([] {
        HLErrorIndication::instance()->showErrorMsg(
                QStringLiteral("Discrete output manual change request failed"),
                TkError(-24, QStringLiteral("No valid device connection"),
                        QStringLiteral("tkmeas")));
    }));
    worker->start();
    // Joining the sender does not mean the box has come; it is shown later from the event loop.
    QVERIFY(worker->wait(5000));
    QTRY_COMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen.at(0).title, QStringLiteral("Error"));
    QCOMPARE(closer.seen.at(0).text,
             QStringLiteral(
                     "Discrete output manual change request failed. No valid device connection!"));
    // No main window has been tracked yet; the parentIsTopWindow case, declared later, sets one.
    QCOMPARE(closer.seen.at(0).parent, nullptr);
    QVERIFY(isCriticalOk(closer.seen.at(0)));
}

void tst_HLErrorMsgBoxIndicator::successStillShowsError()
{
    // No sources: the calls below go straight to the indicator and return once their box is
    // closed.
    HLErrorMsgBoxIndicator indicator({});
    BoxCloser closer;
    indicator.showErrorMsg(QStringLiteral("Only a message"), TkError());
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen.at(0).title, QStringLiteral("Error"));
    QCOMPARE(closer.seen.at(0).text, QStringLiteral("Only a message"));
    QVERIFY(isCriticalOk(closer.seen.at(0)));
    // The text comes first and the caption second.
    indicator.showCaptionError(QStringLiteral("t"), QStringLiteral("Caption"));
    QCOMPARE(closer.seen.size(), 2);
    QCOMPARE(closer.seen.at(1).title, QStringLiteral("Caption"));
    QCOMPARE(closer.seen.at(1).text, QStringLiteral("t"));
    QVERIFY(isCriticalOk(closer.seen.at(1)));
    // An error given with its message: the description's text.
    indicator.showErrorMsg(
            QStringLiteral("Reset failed"),
            TkError(-24, QStringLiteral("No valid device connection"), QStringLiteral("tkmeas")));
    QCOMPARE(closer.seen.size(), 3);
    QCOMPARE(closer.seen.at(2).title, QStringLiteral("Error"));
    QCOMPARE(closer.seen.at(2).text, QStringLiteral("Reset failed. No valid device connection!"));
    QVERIFY(isCriticalOk(closer.seen.at(2)));
}

void tst_HLErrorMsgBoxIndicator::queuedErrorsShowInOrder()
{
    HLErrorMsgBoxIndicator indicator({HLErrorIndication::instance()});
    BoxCloser closer;
    std::unique_ptr<QThread> worker(QThread::create([] {
        const QString type = QStringLiteral("ka_dev");
        HLErrorIndication::instance()->showErrorMsg(QStringLiteral("first"),
                                                    TkError(-1, "a", type));
        HLErrorIndication::instance()->showErrorMsg(QStringLiteral("second"),
                                                    TkError(-2, "b", type));
        HLErrorIndication::instance()->showErrorMsg(QStringLiteral("third"),
                                                    TkError(-3, "c", type));
    }));
    worker->start();
    QVERIFY(worker->wait(5000));
    // The second and the third wait together while the first is open; they
    // come in the order they were sent.
    QTRY_COMPARE(closer.seen.size(), 3);
    QCOMPARE(closer.seen.at(0).text, QStringLiteral("first. a!"));
    QCOMPARE(closer.seen.at(1).text, QStringLiteral("second. b!"));
    QCOMPARE(closer.seen.at(2).text, QStringLiteral("third. c!"));
    // Never two boxes on screen at once.
    for (const SeenBox &box : qAsConst(closer.seen))
        QCOMPARE(box.openBoxes, 1);
}

void tst_HLErrorMsgBoxIndicator::burstOfSameErrorGivesOneBox_data()
{
    QTest::addColumn<QString>("before");
    // The burst's first error shows, the rest are the one on screen.
    QTest::newRow("while it shows") << QString();
    // The burst waits behind another box: it waits there once.
    QTest::newRow("while another shows") << QStringLiteral("Before");
}

void tst_HLErrorMsgBoxIndicator::burstOfSameErrorGivesOneBox()
{
    QFETCH(QString, before);
    HLErrorMsgBoxIndicator indicator({HLErrorIndication::instance()});
    BoxCloser closer;
    // before is captured by copy for the thread.
    std::unique_ptr<QThread> worker(QThread::create([before] {
        if (!before.isEmpty())
            HLErrorIndication::instance()->showErrorMsg(before, TkError());
        // Twenty identical errors in a row; the expected list holds their text only once.
        for (int i = 0; i < 20; ++i) {
            HLErrorIndication::instance()->showErrorMsg(
                    QStringLiteral("Poll failed"), TkError(-1, "gone", QStringLiteral("ka_dev")));
        }
        // A different error after the burst still gets its own box.
        HLErrorIndication::instance()->showErrorMsg(QStringLiteral("Other"), TkError());
    }));
    worker->start();
    QVERIFY(worker->wait(5000));
    // A later error the same way, as a fence: once it shows, every box the
    // burst could still bring has come.
    std::unique_ptr<QThread> fence(QThread::create([] {
        HLErrorIndication::instance()->showErrorMsg(QStringLiteral("Fence"), TkError());
    }));
    fence->start();
    QVERIFY(fence->wait(5000));
    QTRY_VERIFY(!closer.seen.isEmpty() && closer.seen.last().text == QLatin1String("Fence"));
    QStringList expected{QStringLiteral("Poll failed. gone!"), QStringLiteral("Other"),
                         QStringLiteral("Fence")};
    if (!before.isEmpty())
        expected.prepend(before);
    QStringList texts;
    for (const SeenBox &box : qAsConst(closer.seen))
        texts << box.text;
    QCOMPARE(texts, expected);
    // Once closed, the same error shows again.
    HLErrorIndication::instance()->showErrorMsg(QStringLiteral("Poll failed"),
                                                TkError(-1, "gone", QStringLiteral("ka_dev")));
    // A call from the main thread returns once its box is closed, so the count needs no wait.
    QCOMPARE(closer.seen.size(), expected.size() + 1);
}

void tst_HLErrorMsgBoxIndicator::parentIsTopWindow()
{
    QWidget window;
    // Tracked from here on, so the box is parented to this window.
    HLMainWindowTracker::instance()->setWindow(&window);
    HLErrorMsgBoxIndicator indicator({});
    BoxCloser closer;
    // Without a caption the title is Error.
    indicator.showCaptionError(QStringLiteral("over the window"));
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen.at(0).parent, &window);
    QCOMPARE(closer.seen.at(0).title, QStringLiteral("Error"));
    QVERIFY(isCriticalOk(closer.seen.at(0)));
}

void tst_HLErrorMsgBoxIndicator::namesShownAsTheyStand_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("shown");
    // Bold tags in the name have to reach the reader as the characters themselves.
    const QString name = QStringLiteral("NOLA PXIN (<b>P-101</b>)");
    QTest::newRow("name in the message")
            << QStringLiteral("Module %1 is not of the kind chosen").arg(name) << QString()
            << QStringLiteral("Module %1 is not of the kind chosen").arg(name);
    QTest::newRow("name in the error")
            << QStringLiteral("Reset failed") << QStringLiteral("No answer from <i>pump</i>")
            << QStringLiteral("Reset failed. No answer from <i>pump</i>!");
    // A tag at the very start still has to show literally, with the newline kept.
    QTest::newRow("line break tag first") << QStringLiteral("<br>acin-1\nsecond line") << QString()
                                          << QStringLiteral("<br>acin-1\nsecond line");
}

// A name from outside in an error box is read as it stands, its tags and
// all, through the hub as every report comes.
void tst_HLErrorMsgBoxIndicator::namesShownAsTheyStand()
{
    QFETCH(QString, message);
    QFETCH(QString, error);
    QFETCH(QString, shown);
    HLErrorMsgBoxIndicator indicator({HLErrorIndication::instance()});
    BoxCloser closer;
    // An empty error column stands for a success TkError, so only the message shows.
    HLErrorIndication::instance()->showErrorMsg(
            message, error.isEmpty() ? TkError() : TkError(-1, error, QStringLiteral("ka_dev")));
    QTRY_COMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen.at(0).shown, shown);
    QCOMPARE(closer.seen.at(0).title, QStringLiteral("Error"));
    QVERIFY(isCriticalOk(closer.seen.at(0)));
}

// Each source given is heard, the hub and any other with its signal.
void tst_HLErrorMsgBoxIndicator::everySourceIsHeard()
{
    OtherSource other;
    // Two sources: a plain object with the same signal, and the hub.
    HLErrorMsgBoxIndicator indicator({&other, HLErrorIndication::instance()});
    BoxCloser closer;
    // The description is built from a message and a success error, so its text is the message
    // alone.
    emit other.error(QSharedPointer<const HLErrorDescription>::create(
            QStringLiteral("From elsewhere"), TkError()));
    QTRY_COMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen.at(0).text, QStringLiteral("From elsewhere"));
    HLErrorIndication::instance()->showErrorMsg(QStringLiteral("From the hub"), TkError());
    QTRY_COMPARE(closer.seen.size(), 2);
    QCOMPARE(closer.seen.at(1).text, QStringLiteral("From the hub"));
    // A null description shows nothing.
    emit other.error({});
    HLErrorIndication::instance()->showErrorMsg(QStringLiteral("Fence"), TkError());
    QTRY_COMPARE(closer.seen.size(), 3);
    QCOMPARE(closer.seen.at(2).text, QStringLiteral("Fence"));
}

QTEST_MAIN(tst_HLErrorMsgBoxIndicator)
#include "tst_hlerrormsgboxindicator.moc"
