/*
 * Builds the main window's widgets in code, restores its saved state and language, and runs module
 * selection, the waveform window and the shut-down. The constructor starts the discovery thread
 * and the device monitor; shortly after the first show the connection dialog opens, and the
 * devices chosen in it go to KaModuleColumns, which builds the views through a KaStepQueue.
 * closeEvent runs the shut-down once, guarded by m_shuttingDown: it saves state, hands the
 * settings to their writer, then stops discovery, columns, background tasks, the monitor and the
 * discovery thread, each waited for within its limit. Any part that outlives its limit clears
 * m_shutdownComplete.
 */
#include "application/mainwindow.h"

#include "application/kamodulecolumns.h"
#include "application/kamoduleview.h"
#include "application/kastepqueue.h"
#include "application/kaviewlogging.h"
#include "application/kawindowgeometry.h"
#include "application/openconnectiondialog.h"
#include "application/wfviewchannelinfo.h"
#include "application/wfviewchannelselectiondialog.h"
#include "application/wfviewwidget.h"
#include "application/wfviewwindow.h"
#include "controls/translationswitch.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/errors/hlerrorindication.h"
#include "framework/errors/hlerrormsgboxindicator.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "framework/uistate/hluistate.h"
#include "framework/uistate/hluistatesettings.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "framework/widgets/hlmainwindowtracker.h"
#include "measurement/core/deviceref.h"
#include "measurement/discovery/netautodiscoveryserver.h"
#include "measurement/discovery/netautodiscoveryserverlist.h"
#include "measurement/module/kadeviceresolver.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSpacerItem>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

using namespace TkMeas;

namespace {

// Built on the first call and returned by reference, so every caller shares one string.
const QString &settingsGroup()
{
    static const QString group(QStringLiteral("KaView"));
    return group;
}

// Key, inside the KaView group, under which the diagnostic-view switch is saved.
const QString &keyDiagnViewEn()
{
    static const QString key(QStringLiteral("DiagnViewEn"));
    return key;
}

// Delay between the first show and the connection dialog, which runs from a timer rather than
// inside showEvent.
constexpr int openDialogDelayMs = 50;
// After a new module selection, before the waveform channel selection comes
// back over the new views.
constexpr int waveReopenDelayMs = 500;
// Longest single run of the nested event loop in waitProcessingEvents, so done() is checked again
// at least that often.
constexpr int waitSliceMs = 100;

// Processes GUI events in slices of at most 100 ms until done() holds or the
// limit has passed; true when done() held.
template<typename Done>
bool waitProcessingEvents(int limitMs, Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // Example: with a 500 ms limit and done() never holding, the loop runs about five passes
        // of 100 ms each and then returns false.
        const qint64 left = limitMs - clock.elapsed();
        if (left <= 0)
            return false;
        // A nested loop, unlike a blocking wait, keeps the GUI thread delivering events and queued
        // calls while done() is pending.
        QEventLoop loop;
        QTimer::singleShot(int(std::min<qint64>(left, waitSliceMs)), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace

// The window's widgets and actions, by the object names the settings and
// the tests know them by.
struct MainWindow::Form
{
    QAction *actionOpen = nullptr;
    QAction *actionWave = nullptr;
    QAction *actionClose = nullptr;
    QAction *actionDiagnInfoView = nullptr;
    QWidget *centralwidget = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QHBoxLayout *modulesLayout = nullptr;
    QMenuBar *menubar = nullptr;
    QMenu *menuConnection = nullptr;
    QMenu *menuLanguage = nullptr;
    QMenu *menuData = nullptr;
    QToolBar *toolBar = nullptr;

    // Creates every widget and action as a child of window, so the window owns them and the Form
    // only holds pointers.
    void setupUi(QMainWindow *window);
};

void MainWindow::Form::setupUi(QMainWindow *window)
{
    // A name set before setupUi is kept; otherwise the window is named MainWindow.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("MainWindow"));
    // Only a starting size: restoreUiState, called after setupUi, sets the real geometry.
    window->resize(800, 600);
    // The window itself offers no context menu; the toolbar below gets a menu of its own actions.
    window->setContextMenuPolicy(Qt::NoContextMenu);

    // Loads one resource image as the normal, off state of an icon.
    auto icon = [](const char *path) {
        QIcon result;
        result.addFile(QString::fromLatin1(path), QSize(), QIcon::Normal, QIcon::Off);
        return result;
    };
    actionOpen = new QAction(window);
    actionOpen->setObjectName(QStringLiteral("actionOpen"));
    actionOpen->setIcon(icon(":/icons/netbrowse.png"));
    // NoRole keeps the platform from moving the action out of the Connection menu because of its
    // text.
    actionOpen->setMenuRole(QAction::NoRole);
    actionWave = new QAction(window);
    actionWave->setObjectName(QStringLiteral("actionWave"));
    actionWave->setIcon(icon(":/icons/waveforms.png"));
    actionClose = new QAction(window);
    actionClose->setObjectName(QStringLiteral("actionClose"));
    actionClose->setIcon(icon(":/icons/disconnect.png"));
    actionDiagnInfoView = new QAction(window);
    actionDiagnInfoView->setObjectName(QStringLiteral("actionDiagnInfoView"));
    // Checkable: its checked state is the diagnostic-view switch that restoreUiState and
    // saveUiState keep in the settings.
    actionDiagnInfoView->setCheckable(true);
    actionDiagnInfoView->setIcon(icon(":/icons/diagnostic.png"));

    centralwidget = new QWidget(window);
    centralwidget->setObjectName(QStringLiteral("centralwidget"));
    verticalLayout = new QVBoxLayout(centralwidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    scrollArea = new QScrollArea(centralwidget);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    // The contents widget follows the scroll area's size and grows past it only when the module
    // views need more room.
    scrollArea->setWidgetResizable(true);
    // Made without a parent; setWidget below makes the scroll area its owner.
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollAreaWidgetContents->setGeometry(QRect(0, 0, 780, 519));
    horizontalLayout_2 = new QHBoxLayout(scrollAreaWidgetContents);
    horizontalLayout_2->setSpacing(3);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setContentsMargins(2, 2, 2, 2);
    // The layout KaModuleColumns fills with the module views, nested so that the spacer after it
    // stays last.
    modulesLayout = new QHBoxLayout();
    modulesLayout->setObjectName(QStringLiteral("modulesLayout"));
    horizontalLayout_2->addLayout(modulesLayout);
    // The views pack to the left.
    horizontalLayout_2->addItem(
            new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout->addWidget(scrollArea);
    window->setCentralWidget(centralwidget);

    menubar = new QMenuBar(window);
    menubar->setObjectName(QStringLiteral("menubar"));
    menubar->setGeometry(QRect(0, 0, 800, 22));
    menuConnection = new QMenu(menubar);
    menuConnection->setObjectName(QStringLiteral("menuConnection"));
    menuLanguage = new QMenu(menubar);
    menuLanguage->setObjectName(QStringLiteral("menuLanguage"));
    menuData = new QMenu(menubar);
    menuData->setObjectName(QStringLiteral("menuData"));
    window->setMenuBar(menubar);
    toolBar = new QToolBar(window);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setContextMenuPolicy(Qt::ActionsContextMenu);
    window->addToolBar(Qt::TopToolBarArea, toolBar);

    // The bar shows Connection, Data, Language in the order added here, whatever the order the
    // menus were created in.
    menubar->addAction(menuConnection->menuAction());
    menubar->addAction(menuData->menuAction());
    menubar->addAction(menuLanguage->menuAction());
    menuConnection->addAction(actionOpen);
    menuConnection->addAction(actionClose);
    menuData->addAction(actionWave);
    // The toolbar and menus share the same QAction objects, so enabling or checking one changes
    // both places.
    toolBar->addAction(actionOpen);
    toolBar->addAction(actionClose);
    toolBar->addSeparator();
    toolBar->addAction(actionDiagnInfoView);
    toolBar->addAction(actionWave);
}

// Sets every user-visible text of the Form; called from the constructor and on each
// LanguageChange, so a language switch reaches every text set here.
void MainWindow::retranslateUi()
{
    m_form->actionOpen->setText(tr("Browse Network..."));
    m_form->actionWave->setText(tr("Waveforms View..."));
    // The shortcuts go through tr() as well, so a translation may change them.
    m_form->actionWave->setShortcut(QKeySequence(tr("Ctrl+W")));
    m_form->actionClose->setText(tr("Close connection"));
    m_form->actionClose->setShortcut(QKeySequence(tr("Ctrl+Q")));
    m_form->actionDiagnInfoView->setText(tr("Diagnostic Information"));
    m_form->menuConnection->setTitle(tr("Connection"));
    m_form->menuLanguage->setTitle(tr("Language"));
    m_form->menuData->setTitle(tr("Data"));
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_form(new Form)
    , m_discoveryThread(new QThread)
{
    // The images live in the application library's resources.
    Q_INIT_RESOURCE(icons);
    m_discoveryThread->setObjectName(QStringLiteral("discovery"));
    m_form->setupUi(this);
    // Created before the columns, which are given it for their building work.
    m_steps = new KaStepQueue(this);
    m_columns = new KaModuleColumns(m_form->modulesLayout, m_steps, this);
    // When every new column is built, a pending waveform reopen is taken exactly once
    // (std::exchange clears the flag) and runs after waveReopenDelayMs, unless the window is
    // shutting down.
    connect(m_columns, &KaModuleColumns::built, this, [this] {
        if (std::exchange(m_waveReopenPending, false) && !m_shuttingDown)
            QTimer::singleShot(waveReopenDelayMs, this, &MainWindow::startWave);
    });
    retranslateUi();
    // Connects slots named on_<objectName>_<signal> to the children made by setupUi, so it must
    // come after setupUi.
    QMetaObject::connectSlotsByName(this);
    setWindowTitle(QStringLiteral("%1 - %2").arg(QCoreApplication::applicationName(),
                                                 QCoreApplication::applicationVersion()));
    // Geometry and the diagnostic check are restored before the window is first shown.
    restoreUiState();
    setupLanguages();
    HLMainWindowTracker::instance()->setWindow(this);
    // Shows errors reported through HLErrorIndication as message boxes; closeEvent deletes it
    // first thing.
    m_errorIndicator = new HLErrorMsgBoxIndicator({HLErrorIndication::instance()}, this);

    connect(m_form->actionOpen, &QAction::triggered, this, &MainWindow::openConnection);
    connect(m_form->actionClose, &QAction::triggered, this, &MainWindow::closeConnection);
    connect(m_form->actionWave, &QAction::triggered, this, &MainWindow::startWave);
    // Connected after restoreUiState, so restoring the saved check does not reach the columns; the
    // switch is read when openConnection makes new views.
    connect(m_form->actionDiagnInfoView, &QAction::toggled, this,
            &MainWindow::setDiagnosticViewEnabled);

    // Low priority keeps discovery work below the GUI thread.
    m_discoveryThread->start(QThread::LowPriority);
    HLDevicesMonitor::instance()->start();
    startDiscovery();
    // Close and Waveforms are enabled only while columns exist.
    updateActionsState();
}

MainWindow::~MainWindow()
{
    // A window destroyed without being closed still may not leave its
    // thread running under a destroyed QThread.
    if (m_discoveryThread && m_discoveryThread->isRunning()) {
        // Stops the servers first, as closeEvent does, before the thread they run on is stopped.
        NetAutodiscoveryServerList::instance()->stop();
        stopDiscoveryThread();
    }
}

void MainWindow::startDiscovery()
{
    // A fresh server on each call, with every service type the device resolver supports.
    m_discoveryServer.reset(new NetAutodiscoveryServer);
    const QList<const NetAutodiscoveryServiceType *> types
            = KaDeviceResolver::instance()->supportedTypes();
    for (const NetAutodiscoveryServiceType *type : types)
        m_discoveryServer->addServiceType(type);
    NetAutodiscoveryServerList::instance()->addServer(m_discoveryServer);
    // moveToThread must be called from the object's current thread: it is done here on the GUI
    // thread, and the move back is done from the discovery thread in stopDiscoveryThread.
    m_discoveryServer->moveToThread(m_discoveryThread.get());
}

void MainWindow::restoreUiState()
{
    HLUiStateWidgetSettings settings(settingsGroup());
    // Maximized by default; un-maximized, or where nothing maximizes it, the
    // window takes most of the screen rather than a corner of it.
    const QRect normal = KaWindowGeometry::defaultGeometry(QSize(800, 600));
    HLUiState::restoreMainWindow(this, settings, normal.topLeft(), normal.size(),
                                 Qt::WindowMaximized);
    // openConnection reads this check when it makes views, so the restored state applies to the
    // first columns.
    m_form->actionDiagnInfoView->setChecked(settings.value(keyDiagnViewEn(), false).toBool());
}

void MainWindow::setupLanguages()
{
    TranslationSwitch *languages = TranslationSwitch::instance();
    languages->setTranslationsDir(QStringLiteral("translations"));
    for (const char *catalogue : {"tkmeashl", "tkmeas", "qtableviewhelpers", "kaview"})
        languages->addTranslation(QString::fromLatin1(catalogue));
    // Russian is set before the language actions are added and before the saved language is
    // applied below.
    languages->setLanguage(QStringLiteral("ru"));
    m_form->menuLanguage->addActions(languages->actions());
    HLUiStateWidgetSettings settings(settingsGroup());
    languages->setLanguage(settings.value(HLUiState::keyLanguage(), QString()).toString());
}

void MainWindow::saveLanguage()
{
    HLUiStateWidgetSettings settings(settingsGroup());
    settings.setValue(HLUiState::keyLanguage(), TranslationSwitch::instance()->language());
}

void MainWindow::saveUiState()
{
    HLUiStateWidgetSettings settings(settingsGroup());
    // A hidden or minimized window's geometry is not saved, so the last normal one stays; the
    // diagnostic switch is saved either way.
    if (isVisible() && !isMinimized())
        HLUiState::saveMainWindow(this, settings);
    settings.setValue(keyDiagnViewEn(), m_form->actionDiagnInfoView->isChecked());
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show opens the connection dialog, through a timer so that showEvent returns
    // before the dialog's modal loop starts.
    if (m_firstShowDone)
        return;
    m_firstShowDone = true;
    QTimer::singleShot(openDialogDelayMs, this, &MainWindow::openConnection);
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void MainWindow::openConnection()
{
    // Re-entry guard: the dialog runs its own event loop, and a second trigger meanwhile (the
    // timer, the toolbar) would open a second dialog.
    if (m_shuttingDown || m_openDialog)
        return;
    QList<QSharedPointer<DeviceRef>> refs;
    {
        OpenConnectionDialog dialog(this);
        // Points at the stack dialog only while exec runs, so closeEvent can reject it; the
        // QPointer also clears itself if the dialog is destroyed.
        m_openDialog = &dialog;
        const int result = dialog.exec();
        m_openDialog = nullptr;
        // A close during exec sets m_shuttingDown, so the chosen devices are dropped rather than
        // built during the shut-down.
        if (result != QDialog::Accepted || m_shuttingDown)
            return;
        refs = dialog.selectedDevices();
    }
    // The waveform window shows channels of the views about to go: it closes,
    // and its channel selection comes back over the new views.
    const bool hadWave = m_waveWindow;
    if (m_waveWindow)
        m_waveWindow->close();
    // The columns come a step at a time; the channel selection comes back
    // once all of them are there.
    m_waveReopenPending = hadWave;
    // The new columns are made with the current state of the diagnostic switch.
    m_columns->replace(refs, m_form->actionDiagnInfoView->isChecked());
    updateActionsState();
}

const QList<KaModuleView *> &MainWindow::moduleViews() const
{
    return m_columns->views();
}

WfViewWindow *MainWindow::waveWindow() const
{
    return m_waveWindow;
}

void MainWindow::startWave()
{
    if (m_shuttingDown)
        return;
    QList<QSharedPointer<WfViewChannelInfo>> channels;
    // Channels come from the views that exist now, the columns made so far.
    for (const KaModuleView *view : moduleViews())
        channels += view->waveformChannels();
    QList<QSharedPointer<WfViewChannelInfo>> selected;
    {
        WfViewChannelSelectionDialog dialog(this, channels);
        // As in openConnection, a close during the dialog's own loop ends here without making a
        // window.
        if (dialog.exec() != QDialog::Accepted || m_shuttingDown)
            return;
        selected = dialog.selectedChannels();
    }
    // Deleting a null QPointer's data is a no-op; an open window is destroyed before the new one
    // is made.
    delete m_waveWindow.data();
    auto *window = new WfViewWindow(this, selected);
    // closed leads to onWaveClosed, which clears m_waveWindow and deletes the window later.
    connect(window, &WfViewWindow::closed, this, &MainWindow::onWaveClosed);
    m_waveWindow = window;
    window->show();
}

void MainWindow::onWaveClosed()
{
    if (!m_waveWindow)
        return;
    // Closed from inside its own close handling: it goes once that is over.
    WfViewWindow *window = m_waveWindow;
    // Cleared before deleteLater, so startWave and closeEvent no longer see a window that is about
    // to go.
    m_waveWindow = nullptr;
    window->deleteLater();
}

void MainWindow::closeConnection()
{
    closeModuleViews();
    updateActionsState();
}

void MainWindow::closeModuleViews()
{
    // A waveform reopen waiting for built columns is dropped, since no columns will come.
    m_waveReopenPending = false;
    m_columns->clear();
}

void MainWindow::updateActionsState()
{
    const bool any = !m_columns->isEmpty();
    m_form->actionClose->setEnabled(any);
    m_form->actionWave->setEnabled(any);
}

void MainWindow::setDiagnosticViewEnabled(bool en)
{
    m_columns->setDiagnosticEnabled(en);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A second close, such as a signal arriving while the waits below process events, is accepted
    // at once without running the shut-down again.
    if (m_shuttingDown) {
        event->accept();
        return;
    }
    // Set first: openConnection, startWave and the built handler check it when their nested loops
    // return during the waits below.
    m_shuttingDown = true;
    // A message box opened now would hold the shut-down until someone
    // answers it, and the selection dialog has nothing left to open.
    delete m_errorIndicator;
    m_errorIndicator = nullptr;
    if (m_openDialog)
        m_openDialog->reject();

    // It saves its geometry and stops its reads and streams while the
    // modules still run.
    const QPointer<WfViewWindow> wave = m_waveWindow;
    if (wave)
        wave->close();
    saveLanguage();
    // Saved while still visible, since saveUiState skips the geometry of a hidden window and
    // hide() comes next.
    saveUiState();
    // The user asked for the window to go: it does, before the threads are
    // waited for.
    hide();
    // What the windows keep of their layout as they go is in the settings
    // before these are handed over: a program that ends without its static
    // clean-up writes nothing later.
    if (wave) {
        // Waits up to processingMs for the waveform processing; a timeout marks the shut-down
        // incomplete, but the shut-down goes on.
        if (!wave->widget()->stopProcessing(m_limits.processingMs))
            m_shutdownComplete = false;
        delete wave.data();
    }
    for (KaModuleView *view : moduleViews())
        view->retire();
    // They reach the disk meanwhile, in their own thread.
    HLUiStateSettings::instance()->writeNow();
    // The deadline starts at hand-over, so the waits below and finish() in main share the same
    // settingsMs.
    m_settingsDeadline = QDeadlineTimer(m_limits.settingsMs);
    m_settingsHandedOver = true;

    NetAutodiscoveryServerList::instance()->stop();
    // No column to come may start a task now.
    m_columns->stop();
    HLBgTaskLauncher *launcher = HLBgTaskLauncher::instance();
    // Asks every background task to stop; waitWorkersStopped below waits for their threads up to
    // workersMs.
    launcher->stopAll();
    HLDevicesMonitor *monitor = HLDevicesMonitor::instance();
    // The monitor's own stop is bounded by monitorMs before its thread is checked.
    monitor->setStopTimeout(m_limits.monitorMs);
    monitor->stop();
    // The monitor logs itself what it could not stop.
    if (monitor->isThreadRunning())
        m_shutdownComplete = false;
    // Background task threads first, then the discovery thread, whose servers were stopped above.
    waitWorkersStopped();
    stopDiscoveryThread();
    event->accept();
}

QDeadlineTimer MainWindow::settingsDeadline() const
{
    // Before any close hand-over, a fresh deadline settingsMs from now, so main() still waits only
    // a bounded time.
    return m_settingsHandedOver ? m_settingsDeadline : QDeadlineTimer(m_limits.settingsMs);
}

void MainWindow::waitWorkersStopped()
{
    HLBgTaskLauncher *launcher = HLBgTaskLauncher::instance();
    // Polls hasRunningThreads while the GUI thread keeps processing events; waitAllStopped is
    // called only once no thread is reported running.
    if (waitProcessingEvents(m_limits.workersMs,
                             [launcher] { return !launcher->hasRunningThreads(); })) {
        launcher->waitAllStopped();
        return;
    }
    // On timeout the threads are left behind, and main must end without the static clean-up.
    m_shutdownComplete = false;
    qCWarning(lcApp).nospace() << "Shut-down: background task threads still running after "
                               << m_limits.workersMs << " ms; leaving them behind";
}

void MainWindow::stopDiscoveryThread()
{
    QThread *thread = m_discoveryThread.get();
    if (m_discoveryServer) {
        // The server goes back to this thread before its own ends, so that it
        // can be destroyed at exit; the thread quits from inside.
        const QSharedPointer<NetAutodiscoveryServer> server = m_discoveryServer;
        QThread *home = QCoreApplication::instance()->thread();
        // Queued so the lambda runs on the discovery thread, the server's current thread, where
        // moveToThread may be called; the captured shared pointer keeps the server alive until
        // then, and the quit ends that thread's loop after the move.
        QMetaObject::invokeMethod(
                server.data(),
                [server, home] {
                    server->moveToThread(home);
                    QThread::currentThread()->quit();
                },
                Qt::QueuedConnection);
    } else {
        // Without a server, quitting the thread's event loop is all that is needed.
        thread->quit();
    }
    // wait(0) checks without blocking whether the thread has finished, with events processed
    // between checks.
    if (waitProcessingEvents(m_limits.discoveryMs, [thread] { return thread->wait(0); }))
        return;
    // On timeout the QThread is also given up below, so no destructor destroys it while it runs.
    m_shutdownComplete = false;
    qCWarning(lcApp).nospace() << "Shut-down: discovery thread still running after "
                               << m_limits.discoveryMs << " ms; leaving it behind";
    (void)m_discoveryThread.release();
}
