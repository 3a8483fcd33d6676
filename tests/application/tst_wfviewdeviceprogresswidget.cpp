#include "tests/application/wfviewfixture.h"

#include "application/kadevicepolltask.h"
#include "application/wfviewdeviceprogresswidget.h"
#include "measurement/module/kamoduletypes.h"

#include <QLabel>
#include <QProgressBar>
#include <QtTest>

#include <climits>
#include <memory>

using namespace TkMeas;

class tst_WfViewDeviceProgressWidget : public QObject
{
    Q_OBJECT

private slots:
    void frameWords_data();
    void frameWords();
    void followsTheRead();
};

void tst_WfViewDeviceProgressWidget::frameWords_data()
{
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<quint32>("samples");
    QTest::addColumn<int>("words");
    QTest::newRow("3 x 4096") << quint32(0x0B) << quint32(4096) << 12288;
    QTest::newRow("no channel") << quint32(0) << quint32(4096) << 0;
    // More words than a bar can count: held at its limit, never negative.
    QTest::newRow("32 x 2^31") << quint32(0xFFFFFFFF) << quint32(0x80000000) << INT_MAX;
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
    QCOMPARE(WfViewDeviceProgressWidget::frameWords(info), words);
}

void tst_WfViewDeviceProgressWidget::followsTheRead()
{
    KaDeviceTaskMetaTypes::registerAll();
    const auto ref = KaColumnFixture::netSvcRef(Tessal_ACIN_TypeInfo::defaultType(),
                                                QStringLiteral("pump"));
    KaDevicePollTask task(ref);
    WfViewDeviceProgressWidget widget;
    QCOMPARE(widget.nameLabel()->text(), QStringLiteral("Module"));
    widget.setDevice(&task, QStringLiteral("ACIN (pump)"));
    QCOMPARE(widget.nameLabel()->text(), QStringLiteral("ACIN (pump)"));

    auto info = QSharedPointer<KaWfInfo>::create();
    info->chMask = 0x7;
    info->samplesPerCh = 4096;
    emit task.wfReadStarted(info);
    QCOMPARE(widget.progressBar()->maximum(), 12288);
    QCOMPARE(widget.progressBar()->value(), 0);
    emit task.wfReadProgress(info, 6000);
    QCOMPARE(widget.progressBar()->value(), 6000);
    // Done and failed reads keep the bar where it came to.
    emit task.wfReadFinish(WfViewFixture::frame(1, 0x7));
    QCOMPARE(widget.progressBar()->value(), 6000);
    emit task.wfReadError(1, TkError());
    QCOMPARE(widget.progressBar()->value(), 6000);
    emit task.streamRecvStopped();
    QCOMPARE(widget.progressBar()->value(), 0);
}

QTEST_MAIN(tst_WfViewDeviceProgressWidget)
#include "tst_wfviewdeviceprogresswidget.moc"
