// The waveform window's launch in the program whole, against a simulated
// module in the peer namespace: "Waveforms View..." opens it over the chosen
// channels; a cancelled channel selection keeps it and an accepted one
// replaces it; a cancelled module selection and "Close connection" leave it
// open; a new module selection closes it before the columns go and brings
// the channel selection back over the new columns 500 ms later; and at
// shut-down it closes before anything else stops.
#include "application/wfviewchannelinfo.h"
#include "application/wfviewchannelselectiondialog.h"
#include "application/wfviewchannelselectionmodel.h"
#include "application/wfviewdevicectl.h"
#include "application/wfviewwidget.h"
#include "application/wfviewwindow.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "framework/uistate/hluistatesettings.h"

#include "kaviewprogramfixture.h"
#include "tests/netns/netnsguard.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <functional>

using namespace KaViewProgram;

namespace {

// The main window runs the channel selection modally: this acts on it from
// inside its own event loop, as SelectionDialogWatcher does for the module
// selection, and rejects it after its limit so that no test hangs in it.
class ChannelDialogWatcher : public QObject
{
public:
    // True when the handler has closed the dialog.
    using Handler = std::function<bool(WfViewChannelSelectionDialog *dialog)>;

    explicit ChannelDialogWatcher(QWidget *window)
        : m_window(window)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &ChannelDialogWatcher::tick);
    }

    void expect(Handler handler, int limitMs = 20000)
    {
        m_handler = std::move(handler);
        m_limitMs = limitMs;
        m_done = false;
        m_seenMs = -1;
        m_clock.start();
        m_timer.start();
    }
    bool isDone() const { return m_done; }
    // Milliseconds from expect() to the dialog being seen open, -1 before.
    qint64 seenAfterMs() const { return m_seenMs; }
    // The channels the dialog offered.
    const QList<QSharedPointer<WfViewChannelInfo>> &offered() const { return m_offered; }

private:
    void tick()
    {
        auto *dialog = m_window->findChild<WfViewChannelSelectionDialog *>();
        if (!dialog || !dialog->isVisible())
            return;
        if (m_seenMs < 0) {
            m_seenMs = m_clock.elapsed();
            m_offered.clear();
            WfViewChannelSelectionModel *model = dialog->model();
            for (const WfViewChannelSelectionModelItem *item : model->items())
                m_offered << item->channel();
        }
        if (m_handler(dialog)) {
            m_done = true;
            m_timer.stop();
        } else if (m_clock.elapsed() > m_limitMs) {
            m_timer.stop();
            qWarning("channel selection still open after %d ms", m_limitMs);
            dialog->reject();
        }
    }

    QWidget *const m_window;
    QTimer m_timer;
    Handler m_handler;
    int m_limitMs = 20000;
    bool m_done = false;
    qint64 m_seenMs = -1;
    QElapsedTimer m_clock;
    QList<QSharedPointer<WfViewChannelInfo>> m_offered;
};

// Ticks the first channel alone and presses Ok.
bool tickFirstAndAccept(WfViewChannelSelectionDialog *dialog)
{
    WfViewChannelSelectionModel *model = dialog->model();
    if (model->rowCount() == 0)
        return false;
    model->clearSelection();
    model->setData(model->index(0, WfViewChannelSelectionModel::ChEn), Qt::Checked,
                   Qt::CheckStateRole);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    return true;
}

bool reject(WfViewChannelSelectionDialog *dialog)
{
    dialog->reject();
    return true;
}

// As tickFirstAndAccept; a selection that offers nothing is cancelled.
bool acceptAnyChannel(WfViewChannelSelectionDialog *dialog)
{
    return tickFirstAndAccept(dialog) || reject(dialog);
}

} // namespace

class tst_KaViewWave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensOverTheChosenChannels();
    void cancelledChannelSelectionKeepsTheWindow();
    void acceptedChannelSelectionReplacesTheWindow();
    void cancelledModuleSelectionKeepsTheWindow();
    void newModuleSelectionClosesAndReopens();
    void closeConnectionKeepsTheWindow();
    void closesFirstAtShutDown();

private:
    QAction *action(const char *name) const
    {
        return m_window->findChild<QAction *>(QLatin1String(name));
    }
    // "Waveforms View..." with handler acting on its channel selection.
    bool startWave(const ChannelDialogWatcher::Handler &handler)
    {
        ChannelDialogWatcher watcher(m_window.get());
        watcher.expect(handler);
        action("actionWave")->trigger();
        return watcher.isDone();
    }
    // "Browse Network..." with handler acting on the module selection.
    bool browse(const SelectionDialogWatcher::Handler &handler)
    {
        SelectionDialogWatcher watcher(m_window.get());
        watcher.expect(handler);
        action("actionOpen")->trigger();
        return watcher.isDone() && waitColumnsBuilt(m_window.get());
    }
    // Waits until the only column has its module's channels.
    bool channelsArrived() const
    {
        const QList<KaModuleView *> &views = m_window->moduleViews();
        return views.size() == 1
                && QTest::qWaitFor(
                        [&views] { return !views.first()->waveformChannels().isEmpty(); }, 15000);
    }
    // Whether every channel of the open waveform window is one of the
    // column's own.
    bool windowShowsTheColumn() const
    {
        WfViewWindow *wave = m_window->waveWindow();
        if (!wave || m_window->moduleViews().size() != 1)
            return false;
        KaDevicePollTask *task = m_window->moduleViews().first()->pollTask();
        const QList<WfViewDeviceCtl *> &controls = wave->widget()->deviceControls();
        return controls.size() == 1 && controls.first()->pollTask() == task;
    }

    QTemporaryDir m_home;
    std::unique_ptr<SimulatedModule> m_module;
    std::unique_ptr<MessageBoxCloser> m_boxes;
    std::unique_ptr<MainWindow> m_window;
};

void tst_KaViewWave::initTestCase()
{
    KA_REQUIRE_NETNS();
    QVERIFY(setUpProgram(m_home));
    // Nothing asked of the module here but what the launch needs.
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/WfAutoReqEn"), false);
    m_module = std::make_unique<SimulatedModule>(QStringLiteral("tessal"), QStringLiteral("ACIN"),
                                                 QStringLiteral("000123"), 1502);
    QVERIFY(m_module->start());
    m_boxes = std::make_unique<MessageBoxCloser>();
    m_window = std::make_unique<MainWindow>();
    QVERIFY(showAndSelect(m_window.get(), {m_module->instanceName()}));
}

void tst_KaViewWave::cleanupTestCase()
{
    m_window.reset();
    m_module.reset();
}

void tst_KaViewWave::opensOverTheChosenChannels()
{
    QVERIFY(channelsArrived());
    QVERIFY(startWave(tickFirstAndAccept));
    WfViewWindow *wave = m_window->waveWindow();
    QVERIFY(wave);
    QCOMPARE(wave->parentWidget(), m_window.get());
    QVERIFY(QTest::qWaitForWindowExposed(wave));
    QCOMPARE(wave->widget()->channelContexts().size(), 1);
    QVERIFY(windowShowsTheColumn());
}

void tst_KaViewWave::cancelledChannelSelectionKeepsTheWindow()
{
    QPointer<WfViewWindow> before = m_window->waveWindow();
    QVERIFY(before);
    QVERIFY(startWave(reject));
    QCoreApplication::processEvents();
    QCOMPARE(m_window->waveWindow(), before.data());
    QVERIFY(before->isVisible());
}

void tst_KaViewWave::acceptedChannelSelectionReplacesTheWindow()
{
    QPointer<WfViewWindow> before = m_window->waveWindow();
    QVERIFY(before);
    QVERIFY(startWave(tickFirstAndAccept));
    QVERIFY(before.isNull());
    QVERIFY(m_window->waveWindow());
    QVERIFY(QTest::qWaitForWindowExposed(m_window->waveWindow()));
    QCOMPARE(m_window->findChildren<WfViewWindow *>().size(), 1);
}

void tst_KaViewWave::cancelledModuleSelectionKeepsTheWindow()
{
    QPointer<WfViewWindow> before = m_window->waveWindow();
    const QList<KaModuleView *> views = m_window->moduleViews();
    QVERIFY(before);
    // One that came back would be rejected and told.
    ChannelDialogWatcher channels(m_window.get());
    channels.expect(reject);
    QVERIFY(browse([](OpenConnectionDialog *dialog) {
        dialog->reject();
        return true;
    }));
    QCOMPARE(m_window->moduleViews(), views);
    QCOMPARE(m_window->waveWindow(), before.data());
    QVERIFY(before->isVisible());
    // Nor does the channel selection come back: nothing to wait for but
    // every timer due within the 500 ms it would take.
    QVERIFY(PeerWait::runDue(500));
    QVERIFY(!channels.isDone());
    QVERIFY(!m_window->findChild<WfViewChannelSelectionDialog *>());
}

void tst_KaViewWave::newModuleSelectionClosesAndReopens()
{
    QPointer<WfViewWindow> before = m_window->waveWindow();
    QVERIFY(before);
    QList<QPointer<KaModuleView>> oldViews;
    for (KaModuleView *view : m_window->moduleViews())
        oldViews << view;
    QCOMPARE(oldViews.size(), 1);
    // Whether the old column was still there when the window said it had
    // closed.
    bool oldColumnAtClose = false;
    connect(before.data(), &WfViewWindow::closed, this,
            [&] { oldColumnAtClose = !oldViews.first().isNull(); });

    ChannelDialogWatcher channels(m_window.get());
    QVERIFY(browse([&](OpenConnectionDialog *dialog) {
        if (!tickAndAccept(dialog, {m_module->instanceName()}))
            return false;
        // From the moment the selection is accepted.
        channels.expect(acceptAnyChannel);
        return true;
    }));
    QVERIFY(oldColumnAtClose);
    QVERIFY(oldViews.first().isNull());
    QVERIFY(!m_window->waveWindow());
    QTRY_VERIFY(before.isNull());
    QCOMPARE(m_window->moduleViews().size(), 1);
    KaModuleView *view = m_window->moduleViews().first();

    // The channel selection comes back by itself, 500 ms after the
    // selection, over the new column only: a channel whose configuration has
    // not arrived by then is not offered.
    QTRY_VERIFY_WITH_TIMEOUT(channels.isDone(), 15000);
    qInfo("channel selection back after %lld ms, offering %d channel(s)", channels.seenAfterMs(),
          int(channels.offered().size()));
    QVERIFY2(channels.seenAfterMs() >= 490, qPrintable(QString::number(channels.seenAfterMs())));
    for (const QSharedPointer<WfViewChannelInfo> &channel : channels.offered())
        QCOMPARE(channel->pollTask(), view->pollTask());
    // Accepted, it opens the window over them; with nothing offered yet
    // there is nothing to accept.
    QCOMPARE(bool(m_window->waveWindow()), !channels.offered().isEmpty());
    if (m_window->waveWindow())
        QVERIFY(windowShowsTheColumn());
}

void tst_KaViewWave::closeConnectionKeepsTheWindow()
{
    QVERIFY(channelsArrived());
    if (!m_window->waveWindow())
        QVERIFY(startWave(tickFirstAndAccept));
    QPointer<WfViewWindow> before = m_window->waveWindow();
    QVERIFY(before);
    action("actionClose")->trigger();
    QVERIFY(m_window->moduleViews().isEmpty());
    QVERIFY(PeerWait::runDue(100));
    QCOMPARE(m_window->waveWindow(), before.data());
    QVERIFY(before->isVisible());
}

void tst_KaViewWave::closesFirstAtShutDown()
{
    // A column again; the channel selection that comes back with it opens
    // the window, or the action does once the channels are there.
    ChannelDialogWatcher channels(m_window.get());
    QVERIFY(browse([&](OpenConnectionDialog *dialog) {
        if (!tickAndAccept(dialog, {m_module->instanceName()}))
            return false;
        channels.expect(acceptAnyChannel);
        return true;
    }));
    QTRY_VERIFY_WITH_TIMEOUT(channels.isDone(), 15000);
    QVERIFY(channelsArrived());
    if (!m_window->waveWindow())
        QVERIFY(startWave(tickFirstAndAccept));
    WfViewWindow *wave = m_window->waveWindow();
    QVERIFY(wave);
    QVERIFY(QTest::qWaitForWindowExposed(wave));
    QVERIFY(windowShowsTheColumn());

    // What still runs when the window says it has closed.
    bool discovery = false;
    bool monitor = false;
    bool tasks = false;
    connect(wave, &WfViewWindow::closed, this, [&] {
        discovery = m_window->discoveryThread()->isRunning();
        monitor = HLDevicesMonitor::instance()->isThreadRunning();
        tasks = HLBgTaskLauncher::instance()->hasRunningThreads();
    });
    QSignalSpy closed(wave, &WfViewWindow::closed);
    QVERIFY(m_window->close());
    QVERIFY(m_window->isShutdownComplete());
    QCOMPARE(closed.size(), 1);
    QVERIFY(discovery);
    QVERIFY(monitor);
    QVERIFY(tasks);
    // It kept its own geometry on its way.
    QVERIFY(HLUiStateSettings::instance()->contains(QStringLiteral("WfViewWindow/WinSize")));
    m_window.reset();
}

KAVIEW_PROGRAM_TEST_MAIN(tst_KaViewWave)
#include "tst_kaviewwave.moc"
