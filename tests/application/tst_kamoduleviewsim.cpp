#include "tests/application/kamodulecolumnfixture.h"
#include "tests/measurement/module/kasimfixture.h"
#include "tests/peers/peerwait.h"

#include "application/kaacqchannelsstatemodel.h"
#include "application/kaacqchannelsstateview.h"
#include "application/kadevicepolltask.h"
#include "application/kamoduleplugin.h"
#include "application/kamoduleview.h"
#include "application/kamoduleviewheader.h"
#include "application/kastatetableview.h"
#include "controls/conditionledindicator.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/errors/hlerrorindication.h"
#include "framework/errors/hlerrormsgboxindicator.h"
#include "framework/tasks/hlbgtasklauncher.h"

#include "measurement/module/kaacqchsetflagreqdata.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kamoduletypes.h"

#include <QAction>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace TkMeas;
using namespace KaColumnFixture;
using Col = KaAcqChannelsStateModel::Column;

// A module view on a real poll task, through the device monitor, against
// the module simulator: what a commissioning engineer sees of one module.
class tst_KaModuleViewSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void valuesFollowThePolls();
    void flagChangeReachesTheModule();
    void deviceErrorOpensTheErrorBox();

private:
    QAbstractItemModel *acqModel() const { return m_acq->table()->model(); }
    // Opens the bypass menu of channel 1 and chooses its action.
    bool toggleBypass();

    std::unique_ptr<KaSimFixture> m_sim;
    std::unique_ptr<HLErrorMsgBoxIndicator> m_boxes;
    std::unique_ptr<KaModuleView> m_view;
    KaAcqChannelsStateView *m_acq = nullptr;
};

void tst_KaModuleViewSim::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KaViewTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_kamoduleviewsim"));
    // Modules are reached by address reference, hence on the Modbus port:
    // a loopback address of this process's own keeps parallel tests apart.
    const QString host = KaSimFixture::loopbackHost(7);
    m_sim = std::make_unique<KaSimFixture>(KaSimModuleOptions(), host, 502);
    QVERIFY(m_sim->isListening());

    // The monitor is a static that keeps its devices to the end of the
    // process; the type it names must be made first, so that it goes last.
    const KaModuleTypeInfo *type = Tessal_ACIN_TypeInfo::defaultType();
    m_boxes = std::make_unique<HLErrorMsgBoxIndicator>(
            QList<QObject *>{HLErrorIndication::instance()}, nullptr);
    QVERIFY(KaModulePlugin::registerAll());
    HLDevicesMonitor::instance()->start();
    const KaModuleInfo info(type, QString(), QString(), QString());
    const QSharedPointer<DeviceRef> ref(new KaDeviceRefIpAddr(info, QHostAddress(host), 2000));
    m_view = std::make_unique<KaModuleView>();
    m_view->setDevice(ref);
    m_view->setDiagnosticEnabled(true);
    m_view->resize(m_view->sizeHint().width(), 900);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_acq = m_view->findChild<KaAcqChannelsStateView *>();
    QVERIFY(m_acq);
}

void tst_KaModuleViewSim::cleanupTestCase()
{
    if (m_view)
        emit m_view->deviceStopRequest();
    HLBgTaskLauncher::instance()->stopAll();
    HLBgTaskLauncher::instance()->waitAllStopped();
    HLDevicesMonitor::instance()->stop();
    m_view.reset();
    m_sim.reset();
}

void tst_KaModuleViewSim::valuesFollowThePolls()
{
    auto *header = m_view->findChild<KaModuleViewHeader *>();
    QTRY_COMPARE_WITH_TIMEOUT(header->conStatusLed()->condition(), 0, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(
            acqModel()->rowCount() > 0 && !text(acqModel(), 0, Col::ValueColumn).isEmpty(), 5000);
    QVERIFY(!m_view->findChild<QGroupBox *>(QStringLiteral("acqMeasGroup"))->isHidden());
    QVERIFY(!m_view->findChild<QGroupBox *>(QStringLiteral("timeGroup"))->isHidden());
    QVERIFY(m_view->isDiagnosticShown());
    QCOMPARE(condition(acqModel(), 0, Col::FailureColumn), 0);

    // The simulator's values move on every read: a new value shows within
    // two poll cycles of the last one, as a rule. A loaded machine may hold
    // a cycle now and then, so the rule is the median of seven.
    QList<qint64> gaps;
    QStringList shown;
    for (int i = 0; i < 7; ++i) {
        const QString before = text(acqModel(), 0, Col::ValueColumn);
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(text(acqModel(), 0, Col::ValueColumn) != before,
                                 PeerWait::tryMs());
        gaps << clock.elapsed();
        shown << QString::number(gaps.last());
    }
    std::sort(gaps.begin(), gaps.end());
    QVERIFY2(gaps.at(3) <= 2 * KaDevicePollTask::pollIntervalMs + PeerWait::scaledMs(100),
             qPrintable(QStringLiteral("gaps (ms): %1").arg(shown.join(QLatin1Char(' ')))));
}

bool tst_KaModuleViewSim::toggleBypass()
{
    QMenu *menu = openCellMenu(m_acq->table(), 0, Col::BypassColumn);
    if (!menu)
        return false;
    menu->actions().first()->trigger();
    menu->close();
    return true;
}

void tst_KaModuleViewSim::flagChangeReachesTheModule()
{
    QTRY_COMPARE_WITH_TIMEOUT(condition(acqModel(), 0, Col::BypassColumn), 0, 5000);
    QVERIFY(!m_sim->module().channelFlag(0, KaAcqChSetFlagReqData::Bypass));
    QVERIFY(toggleBypass());
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->module().channelFlag(0, KaAcqChSetFlagReqData::Bypass), 3000);
    // The next poll shows the flag set.
    QTRY_COMPARE_WITH_TIMEOUT(condition(acqModel(), 0, Col::BypassColumn), 1, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(m_acq->pendingRequestCount(), 0, 3000);
    // And back.
    QVERIFY(toggleBypass());
    QTRY_COMPARE_WITH_TIMEOUT(condition(acqModel(), 0, Col::BypassColumn), 0, 3000);
    QVERIFY(!m_sim->module().channelFlag(0, KaAcqChSetFlagReqData::Bypass));
}

void tst_KaModuleViewSim::deviceErrorOpensTheErrorBox()
{
    QVERIFY(m_sim->control(QStringLiteral("status-error 7")));
    QString title;
    QString shown;
    // The box is modal: read and close it from inside its own event loop.
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            shown = box->text();
            box->accept();
        }
    });
    watcher.start(20);
    QVERIFY(toggleBypass());
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 5000);
    watcher.stop();
    QCOMPARE(title, QStringLiteral("Error"));
    QVERIFY2(shown.contains(QLatin1String("Set channel state flag failed")), qPrintable(shown));
    QCOMPARE(m_acq->pendingRequestCount(), 0);
    // A failed request leaves the connection as it was.
    QCOMPARE(m_view->findChild<KaModuleViewHeader *>()->conStatusLed()->condition(), 0);
    QVERIFY(m_sim->control(QStringLiteral("clear")));
}

QTEST_MAIN(tst_KaModuleViewSim)
#include "tst_kamoduleviewsim.moc"
