// The program whole, as a user meets it: two modules of the two families
// announce themselves in the peer namespace; the program starts on a
// virtual display, its selection dialog lists both, both are ticked, and
// the main window shows a column for each whose channel table fills with
// values. A flag set from the table reaches the module, and closing the
// window ends everything within five seconds.
#include "application/kaacqchannelsstatemodel.h"
#include "application/qsimpleplot.h"
#include "application/wfviewchannelctx.h"
#include "application/wfviewchannelselectiondialog.h"
#include "application/wfviewchannelselectionmodel.h"
#include "application/wfviewdevicectl.h"
#include "application/wfviewparamsmodel.h"
#include "application/wfviewwidget.h"
#include "application/wfviewwindow.h"
#include "framework/uistate/hluistatesettings.h"

#include "kamodulecolumnfixture.h"
#include "kaviewprogramfixture.h"
#include "tests/netns/netnsguard.h"

#include "framework/devices/hldevicesmonitor.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "measurement/module/kaacqchsetflagreqdata.h"

#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QtTest>

using namespace KaViewProgram;
using TkMeas::KaAcqChSetFlagReqData;
using Col = KaAcqChannelsStateModel::Column;

class tst_KaView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void bothModulesAreListedAndShown();
    void flagChangeFromTheTableReachesTheModule();
    void waveformWindowShowsBothModules();
    void diagnosticSwitchAppliesToEveryColumn();
    void cancelledSelectionKeepsTheColumns();
    void newSelectionReplacesEveryColumn();
    void closeConnectionRemovesTheColumns();
    void closeShutsDownWithinFiveSeconds();

private:
    QAction *action(const char *name) const
    {
        return m_window->findChild<QAction *>(QLatin1String(name));
    }
    // Opens the selection through "Browse Network..." and lets handler act.
    bool browse(const SelectionDialogWatcher::Handler &handler);

    QTemporaryDir m_home;
    std::unique_ptr<BothFamilies> m_modules;
    SimulatedModule *m_tessal = nullptr;
    SimulatedModule *m_nola = nullptr;
    std::unique_ptr<MessageBoxCloser> m_boxes;
    std::unique_ptr<MainWindow> m_window;
};

void tst_KaView::initTestCase()
{
    KA_REQUIRE_NETNS();
    QVERIFY(setUpProgram(m_home));
    m_modules = std::make_unique<BothFamilies>();
    m_tessal = &m_modules->tessal;
    m_nola = &m_modules->nola;
    QVERIFY(m_modules->start());
    m_boxes = std::make_unique<MessageBoxCloser>();
}

void tst_KaView::cleanupTestCase()
{
    m_window.reset();
    m_modules.reset();
}

void tst_KaView::bothModulesAreListedAndShown()
{
    m_window = std::make_unique<MainWindow>();
    QStringList tableOrder;
    QVERIFY(showAndSelect(m_window.get(), m_modules->instanceNames(), &tableOrder));
    // In the order the modules were found, which may differ at each start.
    QCOMPARE(tableOrder.size(), 2);
    QVERIFY(tableOrder.contains(m_nola->instanceName()));
    QVERIFY(tableOrder.contains(m_tessal->instanceName()));

    const QList<KaModuleView *> &views = m_window->moduleViews();
    QCOMPARE(views.size(), 2);
    for (KaModuleView *view : views) {
        QTRY_VERIFY(view->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(connectionLed(view)->condition(), 0, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(
                channelTable(view)->rowCount() > 0
                        && !KaColumnFixture::text(channelTable(view), 0, Col::ValueColumn)
                                    .isEmpty(),
                5000);
    }
    // Side by side from the left, in the order of the table.
    QCOMPARE(views.at(0), viewOf(*m_window, tableOrder.at(0)));
    QCOMPARE(views.at(1), viewOf(*m_window, tableOrder.at(1)));
    // The columns widen to their tables once data arrives; the layout follows.
    QTRY_VERIFY_WITH_TIMEOUT(views.at(0)->geometry().right() < views.at(1)->geometry().left(),
                             5000);
    QVERIFY(m_window->findChild<QAction *>(QStringLiteral("actionClose"))->isEnabled());
}

void tst_KaView::flagChangeFromTheTableReachesTheModule()
{
    QVERIFY(m_window && m_window->moduleViews().size() == 2);
    KaModuleView *view = viewOf(*m_window, m_tessal->instanceName());
    QVERIFY(view);
    auto *acq = view->findChild<KaAcqChannelsStateView *>();
    QCOMPARE(m_tessal->control(QStringLiteral("flag 0 %1").arg(KaAcqChSetFlagReqData::Bypass)),
             QStringLiteral("ok 0"));
    QTRY_COMPARE_WITH_TIMEOUT(KaColumnFixture::condition(channelTable(view), 0, Col::BypassColumn),
                              0, 3000);
    QMenu *menu = KaColumnFixture::openCellMenu(acq->table(), 0, Col::BypassColumn);
    QVERIFY(menu);
    menu->actions().first()->trigger();
    menu->close();
    QTRY_COMPARE_WITH_TIMEOUT(
            m_tessal->control(QStringLiteral("flag 0 %1").arg(KaAcqChSetFlagReqData::Bypass)),
            QStringLiteral("ok 1"), 3000);
    // And the next poll brings it back into the table.
    QTRY_COMPARE_WITH_TIMEOUT(KaColumnFixture::condition(channelTable(view), 0, Col::BypassColumn),
                              1, 3000);
    QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join(QLatin1Char('\n'))));

    // A picture of the program at work, for whoever looks at the build.
    QApplication::processEvents();
    const QPixmap shot = m_window->screen()->grabWindow(0);
    const QString path = QString::fromLocal8Bit(qgetenv("KA_BINARY_DIR"))
            + QStringLiteral("/kaview-endtoend.png");
    QVERIFY(!shot.isNull());
    QVERIFY2(shot.save(path, "PNG"), qPrintable(path));
    qInfo("screenshot: %s", qPrintable(path));
}

void tst_KaView::waveformWindowShowsBothModules()
{
    QVERIFY(m_window && m_window->moduleViews().size() == 2);
    // Short frames, requested by hand.
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/FrameTime"), 20);
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/WfAutoReqEn"), false);
    // The axes as a user sets them for a 1 V tone of 1 kHz: the amplitude
    // auto-scaled, the spectrum up to 5 kHz.
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/TimePlot/y/autoscale"),
                                            true);
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/FftPlot/x/max"), 5000);

    // The channel selection runs modally inside trigger(): the first
    // channel of each module is ticked and the choice accepted.
    bool chosen = false;
    KaViewProgram::runModal<WfViewChannelSelectionDialog>(
            m_window.get(), QStringLiteral("actionWave"), 200,
            [](WfViewChannelSelectionDialog *) { return true; },
            [&](WfViewChannelSelectionDialog *dialog) {
                chosen = KaViewProgram::tickFirstChannelOfEachModule(dialog->model()) == 2
                        && dialog->model()->checkedCount() == 2;
                dialog->accept();
            });
    QVERIFY(chosen);
    WfViewWindow *wave = m_window->waveWindow();
    QVERIFY(wave);
    QVERIFY(QTest::qWaitForWindowExposed(wave));
    WfViewWidget *widget = wave->widget();
    QCOMPARE(widget->channelContexts().size(), 2);
    QCOMPARE(widget->deviceControls().size(), 2);

    auto *request = widget->findChild<QAction *>(QStringLiteral("actionGetAdcFrame"));
    QTRY_VERIFY_WITH_TIMEOUT(widget->deviceControls().at(0)->isConnected()
                                     && widget->deviceControls().at(1)->isConnected(),
                             5000);
    request->trigger();
    const auto filled = [widget] {
        for (const WfViewParamsModelItem *item : widget->resultsModel()->items()) {
            if (!item->result)
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(filled(), 15000);
    for (const WfViewChannelCtx *ctx : widget->channelContexts())
        QVERIFY(ctx->timeGraph()->dataCount() > 1);
    QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join(QLatin1Char('\n'))));

    wave->raise();
    QTest::qWait(100);
    QApplication::processEvents();
    const QPixmap shot = wave->screen()->grabWindow(0);
    const QString path = QString::fromLocal8Bit(qgetenv("KA_BINARY_DIR"))
            + QStringLiteral("/kaview-waveforms.png");
    QVERIFY(!shot.isNull());
    QVERIFY2(shot.save(path, "PNG"), qPrintable(path));
    qInfo("screenshot: %s", qPrintable(path));

    // Closed by the user, it is forgotten and goes.
    QPointer<WfViewWindow> guard(wave);
    wave->close();
    QVERIFY(!m_window->waveWindow());
    QTRY_VERIFY(guard.isNull());
}

bool tst_KaView::browse(const SelectionDialogWatcher::Handler &handler)
{
    SelectionDialogWatcher watcher(m_window.get());
    watcher.expect(handler);
    // The dialog runs modally inside trigger(); the watcher ends it.
    action("actionOpen")->trigger();
    return watcher.isDone() && waitColumnsBuilt(m_window.get());
}

void tst_KaView::diagnosticSwitchAppliesToEveryColumn()
{
    QVERIFY(m_window && m_window->moduleViews().size() == 2);
    QAction *diagnostic = action("actionDiagnInfoView");
    QVERIFY(!diagnostic->isChecked());
    for (KaModuleView *view : m_window->moduleViews())
        QVERIFY(!view->isDiagnosticShown());
    diagnostic->toggle();
    // Both modules run firmware that reports diagnostics.
    for (KaModuleView *view : m_window->moduleViews())
        QVERIFY(view->isDiagnosticShown());
}

void tst_KaView::cancelledSelectionKeepsTheColumns()
{
    QVERIFY(m_window && m_window->moduleViews().size() == 2);
    const QList<KaModuleView *> before = m_window->moduleViews();
    QVERIFY(browse([](OpenConnectionDialog *dialog) {
        // The modules ticked last time come up ticked again.
        if (dialog->devsWidget()->checkedCount() != 2)
            return false;
        dialog->reject();
        return true;
    }));
    QCOMPARE(m_window->moduleViews(), before);
    for (KaModuleView *view : before)
        QCOMPARE(connectionLed(view)->condition(), 0);
}

void tst_KaView::newSelectionReplacesEveryColumn()
{
    QVERIFY(m_window && m_window->moduleViews().size() == 2);
    QList<QPointer<KaModuleView>> old;
    for (KaModuleView *view : m_window->moduleViews())
        old << view;
    // Only the second family's module this time.
    const QString nola = m_nola->instanceName();
    QVERIFY(browse([&](OpenConnectionDialog *dialog) {
        NetAutodiscoveryModel *model = dialog->devsWidget()->model();
        const int row = rowOf(model, nola);
        if (row < 0)
            return false;
        dialog->devsWidget()->clearSelection();
        model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
        QTest::mouseClick(dialog->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        return true;
    }));
    // The old columns went before the new one came; the diagnostic switch
    // holds for it too.
    for (const QPointer<KaModuleView> &view : qAsConst(old))
        QVERIFY(view.isNull());
    QCOMPARE(m_window->moduleViews().size(), 1);
    KaModuleView *view = m_window->moduleViews().first();
    QCOMPARE(viewOf(*m_window, nola), view);
    QTRY_COMPARE_WITH_TIMEOUT(connectionLed(view)->condition(), 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(view->isDiagnosticShown(), 3000);
    // The old tasks have stopped: one worker thread is left, the new one's.
    QTRY_COMPARE_WITH_TIMEOUT(HLBgTaskLauncher::instance()->threadCount(), 1, 5000);
}

void tst_KaView::closeConnectionRemovesTheColumns()
{
    QVERIFY(m_window && !m_window->moduleViews().isEmpty());
    QPointer<KaModuleView> view = m_window->moduleViews().first();
    // Ctrl+Q closes the connection, not the program.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keyClick(m_window.get(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(m_window->moduleViews().isEmpty());
    // Out of sight at once, deleted a step later.
    QVERIFY(view.isNull() || view->visibleRegion().isEmpty());
    QTRY_VERIFY(view.isNull());
    QVERIFY(!action("actionClose")->isEnabled());
    QVERIFY(!action("actionWave")->isEnabled());
    QVERIFY(m_window->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(HLBgTaskLauncher::instance()->threadCount(), 0, 5000);
}

void tst_KaView::closeShutsDownWithinFiveSeconds()
{
    QVERIFY(m_window);
    // Closing with a module shown, as a user mostly does.
    QVERIFY(browse([&](OpenConnectionDialog *dialog) {
        return tickAndAccept(dialog, {m_tessal->instanceName()});
    }));
    QCOMPARE(m_window->moduleViews().size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(connectionLed(m_window->moduleViews().first())->condition(), 0,
                              10000);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_window->close());
    QVERIFY(m_window->isShutdownComplete());
    m_window.reset();
    const qint64 closeMs = clock.elapsed();
    qInfo("close took %lld ms", closeMs);
    QVERIFY2(closeMs < PeerWait::scaledMs(5000), qPrintable(QString::number(closeMs)));
    QVERIFY(!HLDevicesMonitor::instance()->isThreadRunning());
    QVERIFY(!HLBgTaskLauncher::instance()->hasRunningThreads());
}

KAVIEW_PROGRAM_TEST_MAIN(tst_KaView)
#include "tst_kaview.moc"
