// Closing the program, each time in a process of its own that starts and
// ends as the program does (KaViewStartup::finish), since a close happens
// once a process: the test runs itself with a scenario, reads what that
// program said, and reads its settings file back from the disk once it has
// ended.
//
// - With a worker, the device monitor and discovery held inside their
//   threads, the close gives up on each at its limit, says so, and ends
//   within what the window's header promises; the program then ends
//   without its static clean-up.
// - With the waveform window open and every part of its layout changed,
//   the file holds all of it, whether the close ends in order, is held by
//   a module whose TCP connect hangs, or by the window's processing.
// - A disk that does not answer holds the program's end no longer than the
//   settings' limit.
// - A settings file with junk in it is set aside whole and a fresh one
//   written.
#include "application/kamoduleview.h"
#include "application/kaviewstartup.h"
#include "application/mainwindow.h"
#include "application/qsimpleplot.h"
#include "application/qsimpleplotconfigdialog.h"
#include "application/wfviewadcdataprocessor.h"
#include "application/wfviewchannelinfo.h"
#include "application/wfviewchannelselectiondialog.h"
#include "application/wfviewparamscolumnfitter.h"
#include "application/wfviewwidget.h"
#include "application/wfviewwindow.h"
#include "controls/switchbutton.h"
#include "controls/translationswitch.h"
#include "framework/config/hlconfigmathwindowtypes.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/tasks/hlbgtask.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "framework/uistate/hluistatesettings.h"
#include "framework/widgets/hlcombobox.h"
#include "measurement/discovery/netautodiscoveryserver.h"
#include "measurement/discovery/netautodiscoveryserverlist.h"
#include "tableview/tableparamsview.h"

#include "kaviewprogramfixture.h"
#include "tests/netns/netnsguard.h"
#include "tests/netns/netnspeer.h"
#include "tests/peers/machinelateness.h"
#include "tests/peers/peerwait.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLockFile>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSpinBox>
#include <QSplitter>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>

using namespace KaViewProgram;

namespace {

// The first argument that makes this program the one closed.
const char programFlag[] = "--program";
// What the program run says, one line each: the mark, a key and its value.
const char sayMark[] = "ka-close";

// The program, one close: the window's own start-up and end, with what the
// scenario changes and holds in between.
namespace Program {

std::mutex g_sayLock;

void say(const char *key, const QString &value)
{
    const std::lock_guard<std::mutex> lock(g_sayLock);
    std::printf("%s %s %s\n", sayMark, key, value.toLocal8Bit().constData());
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString &why)
{
    say("failed", why);
    std::_Exit(3);
}

// Every warning as it comes, with the time since the close began (-1
// before).
QElapsedTimer g_sinceClose;
QtMessageHandler g_previousHandler = nullptr;

void tell(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg) {
        say("warning",
            QStringLiteral("%1 %2")
                    .arg(g_sinceClose.isValid() ? g_sinceClose.elapsed() : -1)
                    .arg(text));
    }
    g_previousHandler(type, context, text);
}

// Threads held until the program ends, which it does with them held.
QSemaphore g_release;
std::atomic_int g_holding{0};

void hold()
{
    ++g_holding;
    g_release.tryAcquire(1, 30000);
}

class StuckTask : public HLBgTask
{
protected:
    void execStop() override { hold(); }
};

void waitFor(const std::function<bool()> &done, const QString &what)
{
    if (!QTest::qWaitFor(done, PeerWait::remainingMs()))
        fail(QStringLiteral("not in time: ") + what);
}

// The selection dialog rejected: a window without columns.
void showWithoutModules(MainWindow *window)
{
    SelectionDialogWatcher watcher(window);
    watcher.expectAndReject();
    window->show();
    waitFor([&watcher] { return watcher.isDone(); }, QStringLiteral("the selection dialog"));
}

// A plain window of the size and place given, whose geometry is stored.
void placeWindow(QMainWindow *window, const QPoint &pos, const QSize &size)
{
    window->setWindowState(Qt::WindowNoState);
    // No smaller than its columns need.
    const QSize target = size.expandedTo(window->minimumSizeHint());
    window->resize(target);
    window->move(pos);
    waitFor([window, target] { return window->size() == target; },
            QStringLiteral("%1 of %2x%3 (it is %4x%5)")
                    .arg(window->objectName())
                    .arg(target.width())
                    .arg(target.height())
                    .arg(window->width())
                    .arg(window->height()));
}

// What the close stores of a main window, as Qt tells it now.
void expectWindow(QSettings &expected, const QString &group, QMainWindow *window)
{
    expected.setValue(group + QStringLiteral("/WinState"), window->saveState(0));
    expected.setValue(group + QStringLiteral("/WinSize"), window->size());
    expected.setValue(group + QStringLiteral("/WinPos"), window->pos());
    expected.setValue(group + QStringLiteral("/WinMaximized"), window->isMaximized());
    expected.setValue(group + QStringLiteral("/WinFullScreen"), window->isFullScreen());
}

// A modal dialog that open() runs, handled from inside its loop once it
// shows; rejected after the test's time, so that none is left open.
template<typename Dialog>
void onModal(const std::function<void()> &open, const std::function<void(Dialog *)> &handle)
{
    bool handled = false;
    QDeadlineTimer until(PeerWait::remainingMs());
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            timer.stop();
            handle(dialog);
            handled = true;
        } else if (until.hasExpired()) {
            timer.stop();
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                modal->reject();
        }
    });
    timer.start();
    open();
    if (!handled)
        fail(QStringLiteral("no %1 to handle")
                     .arg(QLatin1String(Dialog::staticMetaObject.className())));
}

// The axis dialog opened by a double click, as the user opens it.
void setAxis(QSimplePlot *plot, bool xAxis, double min, double max)
{
    onModal<QSimplePlotConfigDialog>(
            [plot] {
                QTest::mouseDClick(plot, Qt::LeftButton, Qt::NoModifier, plot->rect().center());
            },
            [xAxis, min, max](QSimplePlotConfigDialog *dialog) {
                const QString axis = QLatin1String(xAxis ? "X" : "Y");
                dialog->findChild<QCheckBox *>(axis + QStringLiteral("ScaleAuto"))
                        ->setChecked(false);
                dialog->findChild<QDoubleSpinBox *>(axis + QStringLiteral("Min"))->setValue(min);
                dialog->findChild<QDoubleSpinBox *>(axis + QStringLiteral("Max"))->setValue(max);
                dialog->accept();
            });
    const QSimplePlotAxisConfig config = xAxis ? plot->xAxisConfig() : plot->yAxisConfig();
    if (config.autoScale || config.min != min || config.max != max)
        fail(QStringLiteral("the axis dialog did not take %1 ... %2").arg(min).arg(max));
}

void setSwitch(SwitchButton *button, bool on, const std::function<bool()> &taken)
{
    if (button->isChecked() != on)
        QTest::mouseClick(button, Qt::LeftButton);
    waitFor([&] { return taken() == on; }, QStringLiteral("a switch of the waveform window"));
}

// Whether a TCP connect to address:port began on this host less than a
// second ago (its SYN not yet sent again): one to where no host answers
// then holds its thread for seconds more.
bool connectJustBegun(const QHostAddress &address, quint16 port)
{
    QFile tcp(QStringLiteral("/proc/net/tcp"));
    if (!tcp.open(QIODevice::ReadOnly))
        return false;
    const quint32 ip = address.toIPv4Address();
    // The address as the kernel prints its bytes in network order, as one
    // little-endian word; state 02 is SYN_SENT, and the seventh field counts
    // the retransmissions.
    const QString remote = QString::asprintf("%02X%02X%02X%02X:%04X", ip & 0xff, (ip >> 8) & 0xff,
                                             (ip >> 16) & 0xff, ip >> 24, port);
    for (const QByteArray &line : tcp.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 6 && fields.at(2) == remote.toLatin1() && fields.at(3) == "02"
            && fields.at(6).toInt(nullptr, 16) == 0) {
            return true;
        }
    }
    return false;
}

// The waveform window over the first channel of each module's, as the user
// opens it.
WfViewWindow *openWaveWindow(MainWindow *window)
{
    runModal<WfViewChannelSelectionDialog>(
            window, QStringLiteral("actionWave"), 200,
            [](WfViewChannelSelectionDialog *dialog) { return dialog->model()->rowCount() > 0; },
            [](WfViewChannelSelectionDialog *dialog) {
                tickFirstChannelOfEachModule(dialog->model());
                QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
            });
    WfViewWindow *wave = window->waveWindow();
    if (!wave || !QTest::qWaitForWindowExposed(wave))
        fail(QStringLiteral("no waveform window"));
    return wave;
}

// The columns of the modules named, the first one's once its channels are
// known.
KaModuleView *showModules(MainWindow *window, const QStringList &names)
{
    if (!showAndSelect(window, names))
        fail(QStringLiteral("modules not chosen: ") + names.join(QStringLiteral(", ")));
    KaModuleView *column = viewOf(*window, names.first());
    waitFor([column] { return !column->waveformChannels().isEmpty(); },
            QStringLiteral("the module's channels"));
    return column;
}

// The waveform window over the first channel of the column's module, with
// every part of its layout changed, and the main window's too; what the
// close must store of them goes into expected.
void changeEveryLayout(MainWindow *window, KaModuleView *column, QSettings &expected)
{
    const QString root = QStringLiteral("HLUiState/");
    window->findChild<QAction *>(QStringLiteral("actionDiagnInfoView"))->setChecked(true);
    waitFor([column] { return column->isDiagnosticShown(); },
            QStringLiteral("the diagnostic part"));
    auto *diagnostic = column->findChild<QSplitter *>(QStringLiteral("diagnosticSplitter"));
    const QList<int> sizes = diagnostic->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    diagnostic->setSizes({total * 2 / 3, total - total * 2 / 3});

    WfViewWindow *wave = openWaveWindow(window);
    WfViewWidget *widget = wave->widget();
    placeWindow(wave, QPoint(40, 30), QSize(760, 520));
    widget->findChild<QSpinBox *>(QStringLiteral("frameTime"))->setValue(1234);
    auto *windowType = widget->findChild<HLComboBox *>(QStringLiteral("windowType"));
    // Hamming: neither the default nor the first.
    constexpr int hamming = 2;
    for (int i = 0; i < windowType->count(); ++i) {
        if (HLConfigMathWindowTypes::typeAt(windowType, i)->windowCode() == hamming)
            windowType->setCurrentIndex(i);
    }
    widget->findChild<QCheckBox *>(QStringLiteral("marksVisible"))->setChecked(false);
    widget->findChild<QCheckBox *>(QStringLiteral("progressEn"))->setChecked(true);
    setSwitch(widget->findChild<SwitchButton *>(QStringLiteral("autoGetSw")), false,
              [widget] { return widget->isAutoRequest(); });
    setSwitch(widget->findChild<SwitchButton *>(QStringLiteral("rdByEvt")), false,
              [widget] { return widget->isReadByEvents(); });
    setAxis(widget->timePlot(), false, -5, 5);
    setAxis(widget->fftPlot(), true, 100, 20000);
    auto *splitter = widget->findChild<QSplitter *>(QStringLiteral("splitter"));
    const QList<int> panes = splitter->sizes();
    const int height = panes.value(0) + panes.value(1);
    splitter->setSizes({height * 3 / 5, height - height * 3 / 5});
    QHeaderView *header = widget->findChild<TableParamsView *>(QStringLiteral("paramsView"))
                                  ->horizontalHeader();
    header->moveSection(1, 3);
    placeWindow(window, QPoint(20, 10), QSize(900, 640));
    TranslationSwitch::instance()->setLanguage(QStringLiteral("en"));

    const QString ours = root + QStringLiteral("WfViewWidget/");
    expected.setValue(root + QStringLiteral("KaView/Language"), QStringLiteral("en"));
    expected.setValue(root + QStringLiteral("KaView/DiagnViewEn"), true);
    expectWindow(expected, root + QStringLiteral("KaView"), window);
    expectWindow(expected, root + QStringLiteral("WfViewWindow"), wave);
    expected.setValue(ours + QStringLiteral("FrameTime"), 1234);
    expected.setValue(ours + QStringLiteral("WinType"), hamming);
    expected.setValue(ours + QStringLiteral("MarksVis"), false);
    expected.setValue(ours + QStringLiteral("ProgrEn"), true);
    expected.setValue(ours + QStringLiteral("WfAutoReqEn"), false);
    expected.setValue(ours + QStringLiteral("WfReadByEvtEn"), false);
    expected.setValue(ours + QStringLiteral("TimePlot/y/min"), -5.0);
    expected.setValue(ours + QStringLiteral("TimePlot/y/max"), 5.0);
    expected.setValue(ours + QStringLiteral("TimePlot/y/autoscale"), false);
    expected.setValue(ours + QStringLiteral("FftPlot/x/min"), 100.0);
    expected.setValue(ours + QStringLiteral("FftPlot/x/max"), 20000.0);
    expected.setValue(ours + QStringLiteral("FftPlot/x/autoscale"), false);
    expected.setValue(ours + QStringLiteral("SplitterState"), splitter->saveState());
    // The columns as the user left them, without what the figures of the
    // moment widened.
    widget->columnFitter()->showBaseWidths();
    expected.setValue(ours + QStringLiteral("TableViewColumnCnt"), header->count());
    expected.setValue(ours + QStringLiteral("TableViewColumnsState"), header->saveState());
    expected.setValue(ours + QStringLiteral("TableViewColumnsState%1").arg(header->count()),
                      header->saveState());
    const QSharedPointer<TkMeas::DeviceRef> ref = column->waveformChannels().first()->deviceRef();
    expected.setValue(root + KaModuleView::settingsGroup(*ref)
                              + QStringLiteral("/DiagnSplitterState"),
                      diagnostic->saveState());
    expected.sync();
}

struct Ending
{
    bool complete = true;
    QDeadlineTimer settingsDeadline;
};

// The close, timed, with what it left behind.
Ending close(MainWindow *window)
{
    MachineLateness lateness;
    const qint64 from = MachineLateness::nowMs();
    say("close-start", QString::number(from));
    g_sinceClose.start();
    window->close();
    const qint64 closeMs = g_sinceClose.elapsed();
    say("close-ms", QString::number(closeMs));
    say("lost-ms", QString::number(lateness.lostMs(from, MachineLateness::nowMs())));
    say("complete", QString::number(int(window->isShutdownComplete())));
    return {window->isShutdownComplete(), window->settingsDeadline()};
}

// Holds the waveform window's processing, a worker, the device monitor and
// discovery; the close's limits are the program's or those of the options.
void holdEverything(MainWindow *window, const QHash<QString, QString> &options)
{
    if (options.contains(QStringLiteral("monitor"))) {
        MainWindow::ShutdownLimits limits;
        limits.processingMs = options.value(QStringLiteral("processing")).toInt();
        limits.monitorMs = options.value(QStringLiteral("monitor")).toInt();
        limits.workersMs = options.value(QStringLiteral("workers")).toInt();
        limits.discoveryMs = options.value(QStringLiteral("discovery")).toInt();
        window->setShutdownLimits(limits);
    }
    showModules(window, {options.value(QStringLiteral("module"))});
    QObject *processor = openWaveWindow(window)->widget()->processor();
    HLBgTaskLauncher::instance()->launch(new StuckTask, true);
    QObject *server = TkMeas::NetAutodiscoveryServerList::instance()->servers().first().data();
    for (QObject *held :
         {processor, server, static_cast<QObject *>(HLDevicesMonitor::instance())}) {
        QMetaObject::invokeMethod(
                held, [] { hold(); }, Qt::QueuedConnection);
    }
    waitFor([] { return g_holding == 3; },
            QStringLiteral("the processing, discovery and the monitor held"));
}

int run(const QStringList &args)
{
    if (args.size() < 2)
        fail(QStringLiteral("usage: %1 scenario settings-folder [name=value...]").arg(programFlag));
    const QString scenario = args.at(0);
    const QString home = args.at(1);
    QHash<QString, QString> options;
    for (const QString &option : args.mid(2))
        options.insert(option.section(QLatin1Char('='), 0, 0), option.section(QLatin1Char('='), 1));
    g_previousHandler = qInstallMessageHandler(tell);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
    KaViewStartup::setUpApplication();
    MessageBoxCloser boxes;

    auto window = std::make_unique<MainWindow>();
    HLUiStateSettings *settings = HLUiStateSettings::instance();
    say("settings-file", settings->fileName());
    // Held to the program's end.
    std::unique_ptr<QLockFile> otherWriter;
    Ending ending;
    if (scenario == QLatin1String("held")) {
        holdEverything(window.get(), options);
        // The window lets go of a thread it leaves behind.
        const QThread *discovery = window->discoveryThread();
        ending = close(window.get());
        say("workers-running", QString::number(HLBgTaskLauncher::instance()->hasRunningThreads()));
        say("discovery-running", QString::number(discovery->isRunning()));
    } else if (scenario == QLatin1String("layout")) {
        QStringList names{options.value(QStringLiteral("module"))};
        if (options.contains(QStringLiteral("hanging")))
            names << options.value(QStringLiteral("hanging"));
        KaModuleView *column = showModules(window.get(), names);
        QSettings expected(home + QStringLiteral("/expected.ini"), QSettings::IniFormat);
        changeEveryLayout(window.get(), column, expected);
        const QString held = options.value(QStringLiteral("held"));
        if (held == QLatin1String("connect")) {
            const QHostAddress address(options.value(QStringLiteral("address")));
            const quint16 port = options.value(QStringLiteral("port")).toUShort();
            waitFor([&] { return connectJustBegun(address, port); },
                    QStringLiteral("a connect to the module that does not answer"));
        } else if (held == QLatin1String("processing")) {
            QObject *processor = window->waveWindow()->widget()->processor();
            QMetaObject::invokeMethod(
                    processor, [] { hold(); }, Qt::QueuedConnection);
            waitFor([] { return g_holding == 1; }, QStringLiteral("the processing held"));
        }
        ending = close(window.get());
    } else if (scenario == QLatin1String("disk")) {
        showWithoutModules(window.get());
        window->findChild<QAction *>(QStringLiteral("actionDiagnInfoView"))->setChecked(true);
        // Everything up to now on the disk, and told here; then the file's
        // lock is another writer's, whom the disk keeps waiting.
        settings->writeNow();
        settings->waitWritten();
        QCoreApplication::sendPostedEvents(settings);
        otherWriter = std::make_unique<QLockFile>(settings->fileName() + QStringLiteral(".lock"));
        if (!otherWriter->tryLock(0))
            fail(QStringLiteral("the settings file's lock is taken"));
        ending = close(window.get());
    } else if (scenario == QLatin1String("unreadable")) {
        showWithoutModules(window.get());
        window->findChild<QAction *>(QStringLiteral("actionDiagnInfoView"))->setChecked(true);
        placeWindow(window.get(), QPoint(20, 10), QSize(900, 640));
        QSettings expected(home + QStringLiteral("/expected.ini"), QSettings::IniFormat);
        expected.setValue(QStringLiteral("HLUiState/KaView/DiagnViewEn"), true);
        expected.setValue(QStringLiteral("HLUiState/KaView/Language"), QString());
        expectWindow(expected, QStringLiteral("HLUiState/KaView"), window.get());
        expected.sync();
        ending = close(window.get());
    } else {
        fail(QStringLiteral("no scenario ") + scenario);
    }
    window.reset();
    return KaViewStartup::finish(0, ending.complete, ending.settingsDeadline);
}

} // namespace Program

// One run of the program, from its start to its end, and what it said.
class ProgramRun
{
public:
    ~ProgramRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // With its settings in home(), which may hold a file already.
    bool start(const QString &scenario, const QStringList &options = QStringList())
    {
        if (!m_home.isValid())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Its waits end well before this test's own, and one run that fails
        // leaves time for the others.
        const int seconds
                = std::min(90 * PeerWait::timeFactor(), PeerWait::remainingMs() / 1000 - 10);
        env.insert(QStringLiteral("KA_NETNS_TIMEOUT"), QString::number(std::max(10, seconds)));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QCoreApplication::arguments().first(),
                        QStringList{QLatin1String(programFlag), scenario, m_home.path()} + options);
        return m_process.waitForStarted(30000);
    }

    // Starts it and waits for its end: true when it ended well after its
    // close.
    bool runToItsEnd(const QString &scenario, const QStringList &options = QStringList())
    {
        return start(scenario, options) && waitEnded(PeerWait::remainingMs()) && endedWell()
                && has(QStringLiteral("close-ms"));
    }

    QString home() const { return m_home.path(); }
    QString file(const QString &name) const { return m_home.filePath(name); }

    // Until it has said key, or ended, or limitMs have passed.
    bool waitSaid(const QString &key, int limitMs)
    {
        QDeadlineTimer until(limitMs);
        while (!has(key) && m_process.state() != QProcess::NotRunning && !until.hasExpired())
            read(50);
        read(0);
        return has(key);
    }
    // Until it has ended, at most limitMs; when it had not, it is killed.
    bool waitEnded(int limitMs)
    {
        QDeadlineTimer until(limitMs);
        while (m_process.state() != QProcess::NotRunning && !until.hasExpired())
            read(50);
        m_endedAtMs = MachineLateness::nowMs();
        read(0);
        if (m_process.state() == QProcess::NotRunning)
            return true;
        m_process.kill();
        m_process.waitForFinished(5000);
        read(0);
        return false;
    }
    // Ended on its own with exit code 0, and failed nothing on its way.
    bool endedWell() const
    {
        return m_process.state() == QProcess::NotRunning
                && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0
                && !has(QStringLiteral("failed"));
    }
    qint64 endedAtMs() const { return m_endedAtMs; }

    bool has(const QString &key) const { return m_said.contains(key); }
    QString value(const QString &key) const { return m_said.value(key).value(0); }
    qint64 number(const QString &key) const { return value(key).toLongLong(); }
    QStringList values(const QString &key) const { return m_said.value(key); }
    // The warnings with their time since the close began; -1 before it.
    qint64 warnedAtMs(const QString &part) const
    {
        for (const QString &warning : values(QStringLiteral("warning"))) {
            if (warning.contains(part))
                return warning.section(QLatin1Char(' '), 0, 0).toLongLong();
        }
        return -2;
    }
    QString warning(const QString &part) const
    {
        for (const QString &warning : values(QStringLiteral("warning"))) {
            if (warning.contains(part))
                return warning.section(QLatin1Char(' '), 1);
        }
        return QString();
    }

    // For a failure message: how it ended and the end of what it printed.
    QString report() const
    {
        QString state = QStringLiteral("is still running");
        if (m_process.state() == QProcess::NotRunning) {
            state = m_process.exitStatus() == QProcess::CrashExit
                    ? QStringLiteral("was ended by a signal")
                    : QStringLiteral("exited with code %1").arg(m_process.exitCode());
        }
        return QStringLiteral("the program %1; it printed: [%2]")
                .arg(state, PeerWait::tail(m_output));
    }

private:
    void read(int waitMs)
    {
        if (waitMs > 0)
            m_process.waitForReadyRead(waitMs);
        m_output += m_process.readAll();
        int end;
        while ((end = m_output.indexOf('\n', m_parsed)) >= 0) {
            const QString line = QString::fromLocal8Bit(m_output.mid(m_parsed, end - m_parsed));
            m_parsed = end + 1;
            if (!line.startsWith(QLatin1String(sayMark) + QLatin1Char(' ')))
                continue;
            const QString rest = line.mid(int(qstrlen(sayMark)) + 1);
            m_said[rest.section(QLatin1Char(' '), 0, 0)] << rest.section(QLatin1Char(' '), 1);
        }
    }

    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_output;
    int m_parsed = 0;
    QHash<QString, QStringList> m_said;
    qint64 m_endedAtMs = -1;
};

// Every key of expected has its value in the settings file, read from the
// disk; empty when so, else what differs.
QString missingFrom(const QString &fileName, const QString &expectedName)
{
    QSettings actual(fileName, QSettings::IniFormat);
    QSettings expected(expectedName, QSettings::IniFormat);
    QStringList differing;
    const QStringList keys = expected.allKeys();
    for (const QString &key : keys) {
        if (actual.value(key) != expected.value(key))
            differing << QStringLiteral("%1: %2 instead of %3")
                                 .arg(key, actual.value(key).toString(),
                                      expected.value(key).toString());
    }
    if (keys.isEmpty())
        differing << QStringLiteral("nothing expected");
    return differing.join(QStringLiteral("; "));
}

QByteArray onDisk(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// How far past its limit a part of the close may go, on this machine now.
qint64 slackMs(const ProgramRun &run)
{
    return PeerWait::scaledMs(200) + run.number(QStringLiteral("lost-ms"));
}

} // namespace

class tst_MainWindowShutdown : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void closeGivesUpOnWhatDoesNotStop_data();
    void closeGivesUpOnWhatDoesNotStop();
    void everyLayoutInTheFile_data();
    void everyLayoutInTheFile();
    void diskThatDoesNotAnswerHoldsTheEndToItsLimit();
    void unreadableFileSetAsideAndAFreshOneWritten();

private:
    // A module that answers, and one announced where no host answers, so
    // that a connect to it hangs in SYN_SENT until its own time-out.
    std::unique_ptr<SimulatedModule> m_module;
    NetnsPeer::Zeroconf m_hangingAnnouncer;
    const QString m_hangingAddress = QStringLiteral("198.18.0.77");
    const int m_hangingPort = 1520;
    const QString m_hangingName = QStringLiteral("NOLA PXIN 000777");
};

void tst_MainWindowShutdown::initTestCase()
{
    KA_REQUIRE_NETNS();
    m_module = std::make_unique<SimulatedModule>(QStringLiteral("tessal"), QStringLiteral("ACIN"),
                                                 QStringLiteral("000123"), 1502);
    QVERIFY2(m_module->start(), qPrintable(m_module->error()));
    // The announcement a NOLA PXIN sends, at an address no host holds.
    QVERIFY2(m_hangingAnnouncer.start(), qPrintable(m_hangingAnnouncer.error()));
    const QJsonObject txt{
            {"serial", "000777"},  {"devname", "NOLA PXIN"}, {"modtype", "NOLA PXIN"},
            {"devtype", "PXIN"},   {"devrev", "4"},          {"brdtype_id", "0"},
            {"brdtype", "PXIN-0"}, {"fwver", "0.0.13"},      {"hwtype", "PXIN"},
            {"hwrev", "4"},        {"systype", "NOLA"},      {"clk_id", "0011223344556677"},
            {"devtype_id", "4"},   {"devmod_id", "0"},       {"system_id", "1"}};
    QVERIFY2(m_hangingAnnouncer.command(QJsonObject{{"op", "register"},
                                                    {"type", "_vm-nola-mb._tcp"},
                                                    {"name", m_hangingName},
                                                    {"host", "nola-000777.local."},
                                                    {"address", m_hangingAddress},
                                                    {"port", m_hangingPort},
                                                    {"txt", txt}}),
             qPrintable(m_hangingAnnouncer.error()));
}

void tst_MainWindowShutdown::closeGivesUpOnWhatDoesNotStop_data()
{
    QTest::addColumn<bool>("programs");
    QTest::addColumn<int>("processingMs");
    QTest::addColumn<int>("monitorMs");
    QTest::addColumn<int>("workersMs");
    QTest::addColumn<int>("discoveryMs");

    const MainWindow::ShutdownLimits program;
    QTest::newRow("the program's limits") << true << program.processingMs << program.monitorMs
                                          << program.workersMs << program.discoveryMs;
    // Each a limit of its own, so that one taken for another shows.
    QTest::newRow("limits of its own") << false << 600 << 300 << 700 << 400;
}

// The waveform window's processing busy, a worker whose stop never returns
// (as a poll task waiting on a module that does not answer), a device
// monitor and a discovery thread that are busy: the close gives up on each
// at its limit, not before and not much after, says so, and the program
// ends without its static clean-up; with the program's own limits, within
// what the window promises.
void tst_MainWindowShutdown::closeGivesUpOnWhatDoesNotStop()
{
    QFETCH(bool, programs);
    QFETCH(int, processingMs);
    QFETCH(int, monitorMs);
    QFETCH(int, workersMs);
    QFETCH(int, discoveryMs);

    QStringList options{QStringLiteral("module=") + m_module->instanceName()};
    if (!programs) {
        options << QStringLiteral("processing=%1").arg(processingMs)
                << QStringLiteral("monitor=%1").arg(monitorMs)
                << QStringLiteral("workers=%1").arg(workersMs)
                << QStringLiteral("discovery=%1").arg(discoveryMs);
    }
    ProgramRun run;
    QVERIFY2(run.runToItsEnd(QStringLiteral("held"), options), qPrintable(run.report()));
    const qint64 closeMs = run.number(QStringLiteral("close-ms"));
    const qint64 processingAt = run.warnedAtMs(QStringLiteral("Waveform processing still busy"));
    const qint64 monitorAt = run.warnedAtMs(QStringLiteral("Device monitor did not stop within"));
    const qint64 workersAt
            = run.warnedAtMs(QStringLiteral("background task threads still running"));
    const qint64 discoveryAt = run.warnedAtMs(QStringLiteral("discovery thread still running"));
    const QString figures
            = QStringLiteral("close %1 ms: the processing given up on at %2 ms, the monitor at %3 "
                             "ms, the workers at %4 ms, discovery at %5 ms; the machine held "
                             "this program %6 ms")
                      .arg(closeMs)
                      .arg(processingAt)
                      .arg(monitorAt)
                      .arg(workersAt)
                      .arg(discoveryAt)
                      .arg(run.number(QStringLiteral("lost-ms")));
    qInfo("%s", qPrintable(figures));

    // One after the other, each at its own limit.
    const qint64 slack = slackMs(run);
    const auto within = [slack](qint64 from, qint64 at, int limitMs) {
        return from >= 0 && at - from >= limitMs && at - from <= limitMs + slack;
    };
    QVERIFY2(within(0, processingAt, processingMs), qPrintable(figures));
    QVERIFY2(within(processingAt, monitorAt, monitorMs), qPrintable(figures));
    QVERIFY2(within(monitorAt, workersAt, workersMs), qPrintable(figures));
    QVERIFY2(within(workersAt, discoveryAt, discoveryMs), qPrintable(figures));
    QVERIFY2(closeMs - discoveryAt <= slack, qPrintable(figures));
    if (programs) {
        // What the window promises of a close with the limits it runs with.
        QVERIFY2(closeMs <= PeerWait::scaledMs(MainWindow::longestCloseMs)
                                 + run.number(QStringLiteral("lost-ms")),
                 qPrintable(figures));
    }
    // The column asked the monitor to stop tracking; the call that holds
    // the thread kept it from hearing that.
    QCOMPARE(run.warning(QStringLiteral("Device monitor did not stop within")),
             QStringLiteral("Device monitor did not stop within %1 ms: its thread is held in a "
                            "call that has not returned; 1 tracked client(s) asked to stop and "
                            "were not heard; left the monitor thread running")
                     .arg(monitorMs));
    QCOMPARE(run.warning(QStringLiteral("Waveform processing still busy")),
             QStringLiteral("Waveform processing still busy after %1 ms; leaving it to end on "
                            "its own")
                     .arg(processingMs));
    QCOMPARE(run.value(QStringLiteral("complete")), QStringLiteral("0"));
    QCOMPARE(run.value(QStringLiteral("workers-running")), QStringLiteral("1"));
    QCOMPARE(run.value(QStringLiteral("discovery-running")), QStringLiteral("1"));
    QVERIFY2(run.warnedAtMs(QStringLiteral("ending without the static clean-up, the settings "
                                           "written"))
                     >= closeMs,
             qPrintable(run.report()));
}

void tst_MainWindowShutdown::everyLayoutInTheFile_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("complete");

    QTest::newRow("a close in order") << QString() << true;
    // The device monitor waits inside a connect that cannot be cut short,
    // and the program ends without its static clean-up.
    QTest::newRow("a connect that hangs") << "connect" << false;
    QTest::newRow("the processing busy") << "processing" << false;
}

// Whatever ends the program, the file holds what the windows keep of their
// layout: the main window's, the waveform window's and its widget's (frame
// time, window type, marks, progress, the switches, the plots' axes, the
// splitter, the table's columns) and a column's splitter.
void tst_MainWindowShutdown::everyLayoutInTheFile()
{
    QFETCH(QString, held);
    QFETCH(bool, complete);

    QStringList options{QStringLiteral("module=") + m_module->instanceName(),
                        QStringLiteral("held=") + held};
    // A module whose connects hang only where one is to hold the close.
    if (held == QLatin1String("connect")) {
        options << QStringLiteral("hanging=") + m_hangingName
                << QStringLiteral("address=") + m_hangingAddress
                << QStringLiteral("port=%1").arg(m_hangingPort);
    }
    ProgramRun run;
    QVERIFY2(run.runToItsEnd(QStringLiteral("layout"), options), qPrintable(run.report()));
    const qint64 closeMs = run.number(QStringLiteral("close-ms"));
    const qint64 endMs = run.endedAtMs() - run.number(QStringLiteral("close-start"));
    const QString figures = QStringLiteral("close %1 ms, the program's end %2 ms after its start")
                                    .arg(closeMs)
                                    .arg(endMs);
    qInfo("%s", qPrintable(figures));

    const QString differs = missingFrom(run.value(QStringLiteral("settings-file")),
                                        run.file(QStringLiteral("expected.ini")));
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    QCOMPARE(run.value(QStringLiteral("complete")), QString::number(int(complete)));
    QCOMPARE(run.warning(QStringLiteral("ending without the static clean-up")).isEmpty(), complete);
    if (held == QLatin1String("connect")) {
        // What held the monitor: the open, not the columns, which asked.
        const QString told = run.warning(QStringLiteral("Device monitor did not stop within"));
        QVERIFY2(told.contains(QStringLiteral("its thread waits for the open of "))
                         && told.contains(QStringLiteral("000777"))
                         && told.contains(QStringLiteral("asked to stop and were not heard"))
                         && !told.contains(QStringLiteral("did not ask")),
                 qPrintable(told));
    } else if (held == QLatin1String("processing")) {
        const MainWindow::ShutdownLimits limits;
        const qint64 at = run.warnedAtMs(QStringLiteral("Waveform processing still busy after"));
        QVERIFY2(at >= limits.processingMs && at <= limits.processingMs + slackMs(run),
                 qPrintable(QStringLiteral("processing given up on at %1 ms").arg(at)));
    }
    // The window went, the settings were written, the program ended.
    QVERIFY2(closeMs <= PeerWait::scaledMs(MainWindow::longestCloseMs)
                             + run.number(QStringLiteral("lost-ms")),
             qPrintable(figures));
    QVERIFY2(endMs <= closeMs + slackMs(run) + PeerWait::scaledMs(1000), qPrintable(figures));
}

// A disk that does not answer (here the settings file's lock, held by
// another writer) keeps the settings from the file; the program waits for
// them until their limit after the close handed them over, then ends
// without them, leaving the file as it was.
void tst_MainWindowShutdown::diskThatDoesNotAnswerHoldsTheEndToItsLimit()
{
    const int settingsMs = MainWindow::ShutdownLimits().settingsMs;
    ProgramRun run;
    QVERIFY(run.start(QStringLiteral("disk")));
    QVERIFY2(run.waitSaid(QStringLiteral("close-ms"), PeerWait::remainingMs()),
             qPrintable(run.report()));
    const bool ended = run.waitEnded(PeerWait::scaledMs(settingsMs + 5000));
    const qint64 closeMs = run.number(QStringLiteral("close-ms"));
    const qint64 endMs = run.endedAtMs() - run.number(QStringLiteral("close-start"));
    const QString figures = QStringLiteral("close %1 ms, the program's end %2 ms after its start; "
                                           "%3")
                                    .arg(closeMs)
                                    .arg(endMs)
                                    .arg(run.report());
    QVERIFY2(ended && run.endedWell(), qPrintable(figures));
    QVERIFY2(endMs >= settingsMs && endMs <= closeMs + settingsMs + slackMs(run),
             qPrintable(figures));
    QCOMPARE(run.value(QStringLiteral("complete")), QStringLiteral("1"));
    QVERIFY2(run.warnedAtMs(QStringLiteral("are still being written")) >= settingsMs,
             qPrintable(figures));
    QSettings file(run.value(QStringLiteral("settings-file")), QSettings::IniFormat);
    QVERIFY(!file.allKeys().isEmpty());
    QCOMPARE(file.status(), QSettings::NoError);
    QVERIFY(!file.value(QStringLiteral("HLUiState/KaView/DiagnViewEn")).toBool());
}

// Junk in the settings file: the program starts from its defaults, sets
// the file aside whole beside it, says where, and writes a fresh one.
void tst_MainWindowShutdown::unreadableFileSetAsideAndAFreshOneWritten()
{
    ProgramRun run;
    const QString folder = run.file(QStringLiteral("Orbeta"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray junk
            = QByteArray("[HLUiState]\nKaView\\Language=ru\nWfViewWidget\\FrameTime=1111\n")
            + QByteArray("\x8c\xec\x00\x01", 4);
    QFile file(folder + QStringLiteral("/KA View.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(junk), qint64(junk.size()));
    file.close();
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    QVERIFY2(run.runToItsEnd(QStringLiteral("unreadable")), qPrintable(run.report()));
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(run.value(QStringLiteral("settings-file")), file.fileName());

    const QStringList aside
            = QDir(folder).entryList({QStringLiteral("KA View.unreadable-*")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    const QRegularExpressionMatch name
            = QRegularExpression(QStringLiteral("^KA View\\.unreadable-(\\d{8}-\\d{6})\\.ini$"))
                      .match(aside.first());
    QVERIFY2(name.hasMatch(), qPrintable(aside.first()));
    const QDateTime at = QDateTime::fromString(name.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
    QVERIFY2(at >= before && at <= after, qPrintable(aside.first()));
    const QString asidePath = folder + QLatin1Char('/') + aside.first();
    QCOMPARE(onDisk(asidePath), junk);
    const QString told = run.warning(QStringLiteral("could not be read (format error)"));
    QVERIFY2(told.contains(asidePath), qPrintable(told));

    const QString differs = missingFrom(file.fileName(), run.file(QStringLiteral("expected.ini")));
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    QSettings fresh(file.fileName(), QSettings::IniFormat);
    QVERIFY(!fresh.contains(QStringLiteral("HLUiState/WfViewWidget/FrameTime")));
    QCOMPARE(fresh.status(), QSettings::NoError);
}

int main(int argc, char *argv[])
{
    KaViewStartup::setSettingsFormat();
    QApplication app(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], programFlag) == 0)
        return Program::run(QCoreApplication::arguments().mid(2));
    tst_MainWindowShutdown test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindowshutdown.moc"
