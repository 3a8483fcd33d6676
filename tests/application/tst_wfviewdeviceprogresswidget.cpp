/*
 * Tests the widget that shows one poll task's waveform frame read as a name label over a progress
 * bar. Each slot makes a task that is never launched and emits the task's signals by hand, so the
 * order of events is fixed by the slot. setDevice must come before those signals, or the widget
 * does not see them. A read start sets the bar's maximum to the frame's word count. Progress
 * values are words read. An ended read keeps its value and shows a changed highlight, a "Not
 * received" text and a tooltip with the reason. A refusal drops the bar to its minimum. The next
 * start or manual request clears either state.
 */
#include "tests/application/wfviewfixture.h"
#include "tests/controls/shownastext.h"

#include "application/kadevicepolltask.h"
#include "application/wfviewdeviceprogresswidget.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamoduletypes.h"

#include <QLabel>
#include <QProgressBar>
#include <QtTest>

#include <climits>
#include <memory>

using namespace TkMeas;

namespace {

// 3 channels of 4096 samples.
QSharedPointer<KaWfInfo> frameInfo()
{
    auto info = QSharedPointer<KaWfInfo>::create();
    info->id = 1;
    // Mask 0x7 has three channel bits, so the frame is 3 × 4096 = 12288 words, the maximum the
    // slots expect.
    info->chMask = 0x7;
    info->samplesPerCh = 4096;
    return info;
}

} // namespace

class tst_WfViewDeviceProgressWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void frameWords_data();
    void frameWords();
    void followsTheRead();
    void endedReadSaysSo_data();
    void endedReadSaysSo();
    void refusedRequestGotNothing_data();
    void refusedRequestGotNothing();
    void namesShownAsTheyStand();
};

void tst_WfViewDeviceProgressWidget::frameWords_data()
{
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<quint32>("samples");
    QTest::addColumn<int>("words");
    // 0x0B sets bits 0, 1 and 3: three channels, so 3 × 4096 = 12288. The word count follows the
    // number of set bits, not the highest bit.
    QTest::newRow("3 x 4096") << quint32(0x0B) << quint32(4096) << 12288;
    QTest::newRow("no channel") << quint32(0) << quint32(4096) << 0;
    // More words than a bar can count: held at its limit, never negative.
    QTest::newRow("32 x 2^31") << quint32(0xFFFFFFFF) << quint32(0x80000000) << INT_MAX;
    // 2 × 2^30 = 2^31, exactly one past INT_MAX, so the limit applies from the first word that no
    // longer fits.
    QTest::newRow("2 x 2^30") << quint32(0x3) << quint32(0x40000000) << INT_MAX;
}

void tst_WfViewDeviceProgressWidget::frameWords()
{
    QFETCH(quint32, mask);
    QFETCH(quint32, samples);
    QFETCH(int, words);
    KaWfInfo info;
    info.chMask = mask;
    info.samplesPerCh = samples;
    // frameWords is called on the class, so no widget or task is needed to check it.
    QCOMPARE(WfViewDeviceProgressWidget::frameWords(info), words);
}

void tst_WfViewDeviceProgressWidget::initTestCase()
{
    // Done once for the whole run, before any slot creates a task or emits its signals.
    KaDeviceTaskMetaTypes::registerAll();
}

void tst_WfViewDeviceProgressWidget::followsTheRead()
{
    // The task is never started: every state the widget reaches comes from the emits below.
    KaDevicePollTask task(KaColumnFixture::netSvcRef(Tessal_ACIN_TypeInfo::defaultType(),
                                                     QStringLiteral("pump")));
    WfViewDeviceProgressWidget widget;
    // Until setDevice names the module, the label shows the text "Module".
    QCOMPARE(widget.nameLabel()->text(), QStringLiteral("Module"));
    widget.setDevice(&task, QStringLiteral("ACIN (pump)"));
    QCOMPARE(widget.nameLabel()->text(), QStringLiteral("ACIN (pump)"));

    const auto info = frameInfo();
    emit task.wfReadStarted(info);
    // The maximum comes from the started frame's info, 12288 words, and the value restarts at 0.
    QCOMPARE(widget.progressBar()->maximum(), 12288);
    QCOMPARE(widget.progressBar()->value(), 0);
    emit task.wfReadProgress(info, 6000);
    QCOMPARE(widget.progressBar()->value(), 6000);
    emit task.wfReadProgress(info, 12288);
    // A frame read whole stays shown as whole, also when the module goes
    // afterwards or a stream cannot start.
    emit task.wfReadFinish(WfViewFixture::frame(1, 0x7));
    // A default-constructed status is a disconnect. Like the stream error after it, it comes after
    // the frame finished, so it must not mark the read as failed.
    emit task.connectionStatusChanged(KaDeviceConnectionStatus());
    emit task.streamReadError(TkError(-24, QStringLiteral("No valid device connection"), "T"));
    QCOMPARE(widget.progressBar()->value(), 12288);
    QCOMPARE(widget.progressBar()->text(), QStringLiteral("100%"));
    QVERIFY(!widget.isFailed());
    // The stream stopping is what takes the bar back to 0, not the finished frame.
    emit task.streamRecvStopped();
    QCOMPARE(widget.progressBar()->value(), 0);
}

void tst_WfViewDeviceProgressWidget::endedReadSaysSo_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read failed") << 0 << "Modbus read timed out";
    // Row 1 fails a request whose read never started, so the bar has no progress to keep.
    QTest::newRow("request not answered") << 1 << "never announced";
    QTest::newRow("module lost") << 2 << KaErrors::connectionLost().text();
    QTest::newRow("module disconnected") << 3 << "connection to the module was lost";
    QTest::newRow("stream failed") << 4 << "Stream data receive timeout";
}

void tst_WfViewDeviceProgressWidget::endedReadSaysSo()
{
    QFETCH(int, how);
    QFETCH(QString, reason);
    KaDevicePollTask task(KaColumnFixture::netSvcRef(Tessal_ACIN_TypeInfo::defaultType(),
                                                     QStringLiteral("pump")));
    WfViewDeviceProgressWidget widget;
    widget.setDevice(&task, QStringLiteral("ACIN (pump)"));
    QProgressBar *bar = widget.progressBar();
    const auto info = frameInfo();
    // For row 1 the error arrives with no wfReadStarted before it, so the bar is still at 0.
    if (how != 1) {
        emit task.wfReadStarted(info);
        emit task.wfReadProgress(info, 7000);
        // 7000 of 12288 words is 56.97 %, shown as 56%: the percentage is cut, not rounded.
        QCOMPARE(bar->text(), QStringLiteral("56%"));
    }
    // Rows 0 and 1 end through a read error for frame id 1, the id frameInfo gives. Row 2 ends
    // through a connection error, row 3 through a plain disconnect, and row 4 through a stream
    // error.
    switch (how) {
    case 0:
    case 1:
        emit task.wfReadError(1, TkError(-5, reason, "T"));
        break;
    case 2:
        emit task.connectionStatusChanged(KaDeviceConnectionStatus(KaDeviceConnectionStatus::Error,
                                                                   KaErrors::connectionLost()));
        break;
    case 3:
        emit task.connectionStatusChanged(KaDeviceConnectionStatus());
        break;
    default:
        emit task.streamReadError(TkError(-18, reason, "T"));
        break;
    }
    // Where it stopped, and says that it ended: no read looks as if it were
    // still going on.
    QVERIFY(widget.isFailed());
    // The widget's own highlight colour is the bar's colour while a read is going on. A failed bar
    // must differ from it.
    const QColor going = widget.palette().color(QPalette::Highlight);
    QVERIFY(bar->palette().color(QPalette::Highlight) != going);
    // The failed bar keeps the value it reached and adds that percentage to its "Not received"
    // text.
    QCOMPARE(bar->value(), how != 1 ? 7000 : 0);
    QCOMPARE(bar->text(),
             how != 1 ? QStringLiteral("Not received (56%)") : QStringLiteral("Not received (0%)"));
    // Row 3 emits no error text, so its reason is a string the widget supplies for a disconnect.
    QVERIFY2(bar->toolTip().contains(reason), qPrintable(bar->toolTip()));

    // The next read starts afresh.
    emit task.wfReadStarted(info);
    // A new start clears the failed state, colour and tooltip all together.
    QVERIFY(!widget.isFailed());
    QCOMPARE(bar->palette().color(QPalette::Highlight), going);
    QCOMPARE(bar->text(), QStringLiteral("0%"));
    QVERIFY(bar->toolTip().isEmpty());
    emit task.wfReadProgress(info, 12288);
    QCOMPARE(bar->text(), QStringLiteral("100%"));
}

void tst_WfViewDeviceProgressWidget::refusedRequestGotNothing_data()
{
    QTest::addColumn<QDateTime>("next");
    QTest::addColumn<QString>("text");
    // With a next request time the text adds that time as hours, minutes and seconds. An invalid
    // QDateTime means no time is known, and the text is "Refused" alone.
    QTest::newRow("asked again at a time") << QDateTime(QDate(2024, 5, 6), QTime(14, 3, 25))
                                           << "Refused, next request at 14:03:25";
    QTest::newRow("not asked again by itself") << QDateTime() << "Refused";
}

void tst_WfViewDeviceProgressWidget::refusedRequestGotNothing()
{
    QFETCH(QDateTime, next);
    QFETCH(QString, text);
    KaDevicePollTask task(KaColumnFixture::netSvcRef(Tessal_ACIN_TypeInfo::defaultType(),
                                                     QStringLiteral("pump")));
    WfViewDeviceProgressWidget widget;
    widget.setDevice(&task, QStringLiteral("ACIN (pump)"));
    QProgressBar *bar = widget.progressBar();
    // The last frame came whole.
    const auto info = frameInfo();
    emit task.wfReadStarted(info);
    emit task.wfReadProgress(info, 12288);
    emit task.wfReadFinish(WfViewFixture::frame(1, 0x7));
    QCOMPARE(bar->text(), QStringLiteral("100%"));
    const QColor going = widget.palette().color(QPalette::Highlight);

    // The next request got nothing: not the last frame's 100%.
    const TkError busy = KaErrors::deviceError(KaErrors::DevNotReady);
    // showRefusal is a direct call on the widget, not a task signal.
    widget.showRefusal(busy, next);
    QVERIFY(widget.isRefused());
    QVERIFY(!widget.isFailed());
    // The bar drops to its minimum even though the last frame came whole at 100%.
    QCOMPARE(bar->value(), bar->minimum());
    QCOMPARE(bar->text(), text);
    QVERIFY(bar->palette().color(QPalette::Highlight) != going);
    QCOMPARE(bar->toolTip(),
             QStringLiteral("The module refused the waveform request: ") + busy.text());

    // The module takes the next request: the bar waits for its frame.
    emit task.wfManualRequested(2);
    QVERIFY(!widget.isRefused());
    QCOMPARE(bar->text(), QStringLiteral("0%"));
    QCOMPARE(bar->palette().color(QPalette::Highlight), going);
    QVERIFY(bar->toolTip().isEmpty());
    // A refusal, then a frame the module read on its own.
    widget.showRefusal(busy, next);
    // A read the module started by itself also ends the refusal and sets the new frame's maximum.
    emit task.wfReadStarted(info);
    QVERIFY(!widget.isRefused());
    QCOMPARE(bar->maximum(), 12288);
}

// The module's name from the network, and a reason that quotes one, read
// as they stand.
void tst_WfViewDeviceProgressWidget::namesShownAsTheyStand()
{
    // The name holds markup tags that must show as typed characters.
    const QString name = QStringLiteral("PXIN (<b>P-101</b>)");
    KaDevicePollTask task(
            KaColumnFixture::netSvcRef(Tessal_ACIN_TypeInfo::defaultType(), QStringLiteral("p")));
    WfViewDeviceProgressWidget widget;
    widget.setDevice(&task, name);
    const QLabel *label = widget.nameLabel();
    // shownAsText renders the label's text in the label's own text format, so the comparison holds
    // only if the tags are not interpreted.
    QCOMPARE(shownAsText(label->text(), label->textFormat()), name);
    const QString reason = QStringLiteral("no answer from <b>P-101</b>");
    emit task.wfReadError(1, TkError(-5, reason, "T"));
    const QString tip = shownAsText(widget.progressBar()->toolTip());
    // The reason is checked after the tooltip's ": " separator, as rendered text.
    QVERIFY2(tip.endsWith(QStringLiteral(": ") + reason), qPrintable(tip));
}

// QTEST_MAIN builds an application object that can hold widgets, which this test needs.
QTEST_MAIN(tst_WfViewDeviceProgressWidget)
#include "tst_wfviewdeviceprogresswidget.moc"
