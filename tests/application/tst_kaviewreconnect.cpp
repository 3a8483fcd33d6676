// The program whole when a module goes away: one of two simulated modules
// is killed in the middle of its polls. Its column shows the error, the
// other column goes on, and once the module is back its column is connected
// again within 2.5 s, and whatever the machine kept the program from running
// meanwhile; the GUI thread is never kept from its events for more than
// 100 ms by the program's own doing. Then the window is closed while the
// other module keeps its connection and answers nothing.
#include "application/kaacqchannelsstatemodel.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "framework/uistate/hluistatesettings.h"

#include "kamodulecolumnfixture.h"
#include "kaviewprogramfixture.h"
#include "tests/netns/netnsguard.h"
#include "tests/peers/machinelateness.h"

#include <QtTest>

#include <atomic>
#include <functional>

using namespace KaViewProgram;
using Col = KaAcqChannelsStateModel::Column;

namespace {

// Calls back on every event of one type that reaches the watched object.
class EventWatch : public QObject
{
public:
    EventWatch(QObject *watched, QEvent::Type type, std::function<void()> seen)
        : m_type(type)
        , m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            m_seen();
        return false;
    }

private:
    const QEvent::Type m_type;
    const std::function<void()> m_seen;
};

// Connections the lost module refused, as the Modbus trace tells them from
// whichever thread opened; the rest of that trace is kept quiet.
std::atomic_int g_refused{0};
QString g_refusedEndpoint;
QtMessageHandler g_previousHandler = nullptr;

void countRefused(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg && qstrcmp(context.category, "ka.modbus") == 0) {
        if (message.startsWith(QLatin1String("cannot connect to ") + g_refusedEndpoint))
            ++g_refused;
        return;
    }
    g_previousHandler(type, context, message);
}

} // namespace

class tst_KaViewReconnect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void moduleKilledMidPollComesBack();
    void closeWhileAModuleDoesNotAnswer();

private:
    QTemporaryDir m_home;
    std::unique_ptr<BothFamilies> m_modules;
    std::unique_ptr<MessageBoxCloser> m_boxes;
    std::unique_ptr<MainWindow> m_window;
};

void tst_KaViewReconnect::initTestCase()
{
    KA_REQUIRE_NETNS();
    QVERIFY(setUpProgram(m_home));
    m_modules = std::make_unique<BothFamilies>();
    QVERIFY(m_modules->start());
    m_boxes = std::make_unique<MessageBoxCloser>();
    m_window = std::make_unique<MainWindow>();
    QVERIFY(showAndSelect(m_window.get(), m_modules->instanceNames()));
    QCOMPARE(m_window->moduleViews().size(), 2);
    for (KaModuleView *view : m_window->moduleViews())
        QTRY_COMPARE_WITH_TIMEOUT(connectionLed(view)->condition(), 0, 15000);
}

void tst_KaViewReconnect::cleanupTestCase()
{
    if (m_window) {
        QElapsedTimer clock;
        clock.start();
        m_window->close();
        QVERIFY2(clock.elapsed() < PeerWait::scaledMs(5000),
                 qPrintable(QString::number(clock.elapsed())));
    }
    m_window.reset();
    m_modules.reset();
}

void tst_KaViewReconnect::moduleKilledMidPollComesBack()
{
    QVERIFY(m_window && m_window->moduleViews().size() == 2);
    KaModuleView *lost = viewOf(*m_window, m_modules->nola.instanceName());
    KaModuleView *other = viewOf(*m_window, m_modules->tessal.instanceName());
    QVERIFY(lost && other);
    QAbstractItemModel *otherTable = channelTable(other);
    QTRY_VERIFY_WITH_TIMEOUT(
            !KaColumnFixture::text(channelTable(lost), 0, Col::ValueColumn).isEmpty(), 5000);

    g_refused = 0;
    g_refusedEndpoint = m_modules->nola.modbusEndpoint();
    QLoggingCategory::setFilterRules(QStringLiteral("ka.modbus.debug=true"));
    g_previousHandler = qInstallMessageHandler(countRefused);
    const auto restoreTrace = qScopeGuard([] {
        qInstallMessageHandler(g_previousHandler);
        QLoggingCategory::setFilterRules(QString());
    });

    // The GUI thread's holds and the reconnection's time leave out what the
    // machine kept this process from running meanwhile.
    const MachineLateness lateness;
    EventLoopLatency latency(&lateness);
    latency.start();
    m_modules->nola.killSimulator();
    QTRY_VERIFY_WITH_TIMEOUT(!m_modules->nola.isSimulatorRunning(), 3000);
    // The error shows in the lamp and in its words.
    QTRY_COMPARE_WITH_TIMEOUT(connectionLed(lost)->condition(), 1, 5000);
    QVERIFY(connectionLed(lost)->toolTip().startsWith(QStringLiteral("Error")));
    qInfo("lost column says: %s", qPrintable(connectionLed(lost)->toolTip()));

    // The other module's column goes on meanwhile.
    QCOMPARE(connectionLed(other)->condition(), 0);
    const QString before = KaColumnFixture::text(otherTable, 0, Col::ValueColumn);
    QTRY_VERIFY_WITH_TIMEOUT(KaColumnFixture::text(otherTable, 0, Col::ValueColumn) != before,
                             2000);

    // Away until the monitor has tried it once more and been refused.
    QTRY_VERIFY_WITH_TIMEOUT(g_refused > 0, 10000);
    QCOMPARE(connectionLed(lost)->condition(), 1);
    const qint64 restartAt = latency.elapsedMs();
    latency.pause();
    QVERIFY(m_modules->nola.startSimulator());
    latency.resume();
    QVERIFY2(m_modules->nola.waitListening(), qPrintable(m_modules->nola.error()));
    QElapsedTimer back;
    back.start();
    const qint64 backFrom = MachineLateness::nowMs();
    QTRY_COMPARE_WITH_TIMEOUT(connectionLed(lost)->condition(), 0, PeerWait::tryMs());
    const qint64 reconnectMs = back.elapsed();
    const qint64 backTo = MachineLateness::nowMs();
    const qint64 reconnectedAt = latency.elapsedMs();
    QTRY_VERIFY_WITH_TIMEOUT(
            !KaColumnFixture::text(channelTable(lost), 0, Col::ValueColumn).isEmpty(), 3000);
    latency.stop();

    const QString reconnected = QStringLiteral("reconnected %1 ms after the module came back; %2")
                                        .arg(reconnectMs)
                                        .arg(lateness.describe(backFrom, backTo));
    qInfo("%s; GUI thread held at most %lld ms", qPrintable(reconnected), latency.worstMs());
    qInfo("timeline (ms): restart %lld, reconnected %lld, worst hold ended %lld", restartAt,
          reconnectedAt, latency.worstAtMs());
    // Within the restart delay after its last refusal, and the open itself.
    QVERIFY2(reconnectMs <= lateness.allowedMs(
                     HLDevicesMonitor::restartDelayMs + PeerWait::scaledMs(500), backFrom, backTo),
             qPrintable(reconnected));
    QVERIFY2(latency.worstMs() <= 100,
             qPrintable(QStringLiteral("held %1 ms, %2 ms as the clock saw it, of which it "
                                       "waited %3 ms for a processor and the machine held "
                                       "the control %4 ms")
                                .arg(latency.worstMs())
                                .arg(latency.worstWallNs() / 1000000)
                                .arg(latency.worstWaitedMs())
                                .arg(latency.worstControlLostMs())));
    QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join(QLatin1Char('\n'))));
}

void tst_KaViewReconnect::closeWhileAModuleDoesNotAnswer()
{
    QVERIFY(m_window && m_window->moduleViews().size() == 2);
    for (KaModuleView *view : m_window->moduleViews())
        QTRY_COMPARE_WITH_TIMEOUT(connectionLed(view)->condition(), 0, PeerWait::tryMs());
    // The module keeps its connection and answers nothing from now on: the
    // next request of its poll task waits for a reply that does not come.
    SimulatedModule &hung = m_modules->tessal;
    QCOMPARE(hung.control(QStringLiteral("hold on")), QStringLiteral("ok"));
    auto release = qScopeGuard([&hung] { hung.control(QStringLiteral("hold off")); });
    QTRY_COMPARE_WITH_TIMEOUT(hung.control(QStringLiteral("held")), QStringLiteral("ok 1"),
                              PeerWait::tryMs());

    // When the window went, and whether the poll tasks and the device monitor
    // were still running then.
    qint64 hiddenAtMs = -1;
    bool tasksRanWhenHidden = false;
    bool monitorRanWhenHidden = false;
    QElapsedTimer clock;
    EventWatch hidden(m_window.get(), QEvent::Hide, [&] {
        if (hiddenAtMs >= 0)
            return;
        hiddenAtMs = clock.elapsed();
        tasksRanWhenHidden = HLBgTaskLauncher::instance()->hasRunningThreads();
        monitorRanWhenHidden = HLDevicesMonitor::instance()->isThreadRunning();
    });
    // The settings go to the disk from their writer's thread, which a busy
    // disk may hold for seconds, not from the close.
    HLUiStateSettings *settings = HLUiStateSettings::instance();
    settings->waitWritten();
    std::atomic<int> writtenElsewhere{0};
    const QMetaObject::Connection heard = connect(
            settings, &HLUiStateSettings::written, settings,
            [&writtenElsewhere, gui = QThread::currentThread()](bool ok) {
                if (ok && QThread::currentThread() != gui)
                    ++writtenElsewhere;
            },
            Qt::DirectConnection);
    const auto forget = qScopeGuard([heard] { QObject::disconnect(heard); });
    const MachineLateness lateness;
    const qint64 from = MachineLateness::nowMs();
    clock.start();
    m_window->close();
    const qint64 closeMs = clock.elapsed();
    const qint64 to = MachineLateness::nowMs();
    const QString figures
            = QStringLiteral("hidden after %1 ms (tasks %2, monitor %3), closed after %4 ms; %5")
                      .arg(hiddenAtMs)
                      .arg(QLatin1String(tasksRanWhenHidden ? "running" : "stopped"))
                      .arg(QLatin1String(monitorRanWhenHidden ? "running" : "stopped"))
                      .arg(closeMs)
                      .arg(lateness.describe(from, to));
    qInfo("%s", qPrintable(figures));

    // The window went at once, before anything was stopped or waited for;
    // the close abandoned the exchange in flight rather than waiting out the
    // module's time-out of 3 s, and left no thread behind.
    QVERIFY2(hiddenAtMs >= 0 && hiddenAtMs <= lateness.allowedMs(PeerWait::scaledMs(100), from, to),
             qPrintable(figures));
    QVERIFY2(tasksRanWhenHidden && monitorRanWhenHidden, qPrintable(figures));
    QVERIFY2(closeMs <= lateness.allowedMs(PeerWait::scaledMs(500, 3000), from, to),
             qPrintable(figures));
    QVERIFY(m_window->isShutdownComplete());
    settings->waitWritten();
    QVERIFY(writtenElsewhere.load() >= 1);
    QVERIFY(!HLBgTaskLauncher::instance()->hasRunningThreads());
    QVERIFY(!HLDevicesMonitor::instance()->isThreadRunning());
}

KAVIEW_PROGRAM_TEST_MAIN(tst_KaViewReconnect)
#include "tst_kaviewreconnect.moc"
