/*
 * Drives the main window through a fixed demo without a user, polling instead of waiting on
 * signals. A QTimer calls tick every 50 ms. Each tick advances a step machine through four steps:
 * choose the modules in the connection dialog, wait for live values and save a first picture, pick
 * one waveform channel per module, then request a frame and save a second picture. m_step,
 * m_stepClock and the two request flags carry progress between ticks. One overall time limit ends
 * the run, and finish is the only exit, stopping the timer and closing the window.
 */
#include "tools/demo-driver/kaviewdemodriver.h"

#include "application/kaacqchannelsstatemodel.h"
#include "application/kaacqchannelsstateview.h"
#include "application/kamoduleview.h"
#include "application/kamoduleviewheader.h"
#include "application/kastatetableview.h"
#include "application/mainwindow.h"
#include "application/netautodiscoverydevswidget.h"
#include "application/netautodiscoverymodel.h"
#include "application/openconnectiondialog.h"
#include "application/wfviewchannelctx.h"
#include "application/wfviewchannelselectiondialog.h"
#include "application/wfviewchannelselectionmodel.h"
#include "application/wfviewdevicectl.h"
#include "application/wfviewparamsmodel.h"
#include "application/wfviewwidget.h"
#include "application/wfviewwindow.h"
#include "controls/conditionledindicator.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QSpinBox>

#include <cstdio>

namespace {

// Poll interval: every condition is checked again from scratch on each tick, so a step notices a
// change within about 50 ms.
constexpr int tickMs = 50;
// Once a step's condition holds, the screen is given this long to show it.
constexpr int settleMs = 500;

// Flushes after each line so a process reading the piped output sees progress at once rather than
// when the buffer fills.
void say(const QString &line)
{
    std::printf("demo: %s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

// The timer is only set up here; nothing runs until start is called.
KaViewDemoDriver::KaViewDemoDriver(MainWindow *window, Options options)
    : m_window(window)
    , m_options(std::move(options))
{
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &KaViewDemoDriver::tick);
}

// m_clock times the whole run against limitMs; m_stepClock times how long the current step's
// condition has held without a break.
void KaViewDemoDriver::start()
{
    m_clock.start();
    m_stepClock.start();
    m_timer.start();
}

void KaViewDemoDriver::tick()
{
    if (m_step == Step::Done)
        return;
    // waitingFor is indexed by int(m_step), so Step must list Select, Columns, ChannelSelection
    // and Frame as 0 to 3. Done returned above, so index 4 is never read. limitMs 59999 reports
    // "59 s" through integer division.
    if (m_clock.elapsed() > m_options.limitMs) {
        static const char *const waitingFor[]
                = {"the modules in the selection dialog", "live values in every column",
                   "the waveform channel selection", "a drawn frame"};
        finish(1,
               QStringLiteral("gave up after %1 s waiting for %2")
                       .arg(m_options.limitMs / 1000)
                       .arg(QLatin1String(waitingFor[int(m_step)])));
        return;
    }
    // Runs on every tick, but fillScreen does nothing once the window already covers the screen's
    // available area.
    fillScreen(m_window);
    switch (m_step) {
    case Step::Select:
        if (selectModules()) {
            m_step = Step::Columns;
            m_stepClock.start();
        }
        break;
    case Step::Columns: {
        QStringList report;
        // A lapse restarts the step clock, so the picture needs 500 ms of unbroken live values.
        // Values seen at 1.2 s, lost at 1.4 s and back at 1.5 s give a picture no earlier than 2.0
        // s.
        if (!columnsAreLive(&report)) {
            m_stepClock.start();
            break;
        }
        if (m_stepClock.elapsed() < settleMs)
            break;
        if (!savePicture(m_options.columnsPicture)) {
            finish(1, QStringLiteral("cannot save %1").arg(m_options.columnsPicture));
            return;
        }
        say(QStringLiteral("picture of %1 columns with live values saved as %2 (%3)")
                    .arg(report.size())
                    .arg(m_options.columnsPicture, report.join(QLatin1String("; "))));
        m_step = Step::ChannelSelection;
        break;
    }
    case Step::ChannelSelection:
        // The first pass only schedules the action and sets the flag. Later passes look for the
        // dialog it opened as the active modal widget.
        if (!m_waveRequested) {
            m_waveRequested = true;
            // The selection runs modally inside the action: not from here.
            QAction *wave = m_window->findChild<QAction *>(QStringLiteral("actionWave"));
            QTimer::singleShot(0, wave, &QAction::trigger);
        } else if (chooseChannels()) {
            m_step = Step::Frame;
            m_stepClock.start();
        }
        break;
    case Step::Frame:
        if (!frameIsShown()) {
            m_stepClock.start();
            break;
        }
        if (m_stepClock.elapsed() < settleMs)
            break;
        if (!savePicture(m_options.wavePicture)) {
            finish(1, QStringLiteral("cannot save %1").arg(m_options.wavePicture));
            return;
        }
        say(QStringLiteral(
                    "picture of the waveform window with one frame of %1 ms saved as %2 (%3)")
                    .arg(m_options.frameMs)
                    .arg(m_options.wavePicture, shownTones().join(QLatin1String("; "))));
        finish(0, QString());
        break;
    case Step::Done:
        break;
    }
}

// Returns false until the connection dialog is modal and every requested module has a row with a
// non-empty column 4. With duplicate names, the last matching row wins. Only then are those rows
// checked, all others unchecked, and the dialog accepted.
bool KaViewDemoDriver::selectModules()
{
    auto *dialog = qobject_cast<OpenConnectionDialog *>(QApplication::activeModalWidget());
    if (!dialog)
        return false;
    NetAutodiscoveryModel *model = dialog->devsWidget()->model();
    QList<int> rows;
    for (const QString &name : qAsConst(m_options.modules)) {
        int found = -1;
        for (int row = 0; row < model->rowCount(); ++row) {
            // Listed with its address: its announcement is complete.
            if (model->index(row, 1).data().toString() == name
                && !model->index(row, 4).data().toString().isEmpty())
                found = row;
        }
        // One module not yet announced makes the whole step wait; no row is changed until all are
        // found.
        if (found < 0)
            return false;
        rows << found;
    }
    for (int row = 0; row < model->rowCount(); ++row)
        model->setData(model->index(row, 0), rows.contains(row) ? Qt::Checked : Qt::Unchecked,
                       Qt::CheckStateRole);
    say(QStringLiteral("%1 chosen in the selection dialog")
                .arg(m_options.modules.join(QLatin1String(" and "))));
    dialog->accept();
    return true;
}

bool KaViewDemoDriver::columnsAreLive(QStringList *report) const
{
    // Live means one view per requested module, each visible, with a header whose LED condition is
    // 0 and at least one non-empty value cell. report gains a line per view as it passes.
    const QList<KaModuleView *> &views = m_window->moduleViews();
    if (views.size() != m_options.modules.size())
        return false;
    for (KaModuleView *view : views) {
        auto *header = view->findChild<KaModuleViewHeader *>();
        if (!header || header->conStatusLed()->condition() != 0 || !view->isVisible())
            return false;
        auto *acq = view->findChild<KaAcqChannelsStateView *>();
        const QAbstractItemModel *table = acq ? acq->table()->model() : nullptr;
        if (!table || table->rowCount() == 0)
            return false;
        int values = 0;
        for (int row = 0; row < table->rowCount(); ++row) {
            if (!table->index(row, KaAcqChannelsStateModel::ValueColumn)
                         .data()
                         .toString()
                         .isEmpty())
                ++values;
        }
        if (values == 0)
            return false;
        *report << QStringLiteral("%1: %2 values").arg(header->moduleLabel()->text()).arg(values);
    }
    return true;
}

// For each module name in column 1, only its first row is checked. Rows A, A, B check rows 0 and
// 2. The check states stay set even when the number of distinct modules differs from the request
// and false is returned.
bool KaViewDemoDriver::chooseChannels()
{
    auto *dialog = qobject_cast<WfViewChannelSelectionDialog *>(QApplication::activeModalWidget());
    if (!dialog)
        return false;
    WfViewChannelSelectionModel *model = dialog->model();
    QSet<QString> modules;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString module = model->index(row, 1).data().toString();
        const bool first = !modules.contains(module);
        modules.insert(module);
        model->setData(model->index(row, 0), first ? Qt::Checked : Qt::Unchecked,
                       Qt::CheckStateRole);
    }
    if (modules.size() != m_options.modules.size())
        return false;
    say(QStringLiteral("the first channel of every module chosen for the waveform window"));
    dialog->accept();
    return true;
}

// Waits for a visible waveform window whose device controls exist and are all connected. The first
// time through, it sets the frame duration, turns progress on, triggers the request and returns
// false. The flag is set through const_cast because this method is const.
bool KaViewDemoDriver::frameIsShown() const
{
    WfViewWindow *wave = m_window->waveWindow();
    if (!wave || !wave->isVisible())
        return false;
    fillScreen(wave);
    WfViewWidget *widget = wave->widget();
    if (widget->deviceControls().isEmpty())
        return false;
    for (const WfViewDeviceCtl *control : widget->deviceControls()) {
        if (!control->isConnected())
            return false;
    }
    if (!m_frameRequested) {
        auto *request = widget->findChild<QAction *>(QStringLiteral("actionGetAdcFrame"));
        auto *duration = widget->findChild<QSpinBox *>(QStringLiteral("frameTime"));
        auto *progress = widget->findChild<QCheckBox *>(QStringLiteral("progressEn"));
        if (!request || !request->isEnabled() || !duration || !progress)
            return false;
        const_cast<KaViewDemoDriver *>(this)->m_frameRequested = true;
        duration->setValue(m_options.frameMs);
        progress->setChecked(true);
        request->trigger();
        return false;
    }
    // Frames asked for before the duration was set (the window's own first
    // request) may come first: the picture waits for short ones.
    const double longest = 1.5 * m_options.frameMs;
    // frameMs 200 gives a longest of 300. Any result whose last time point is above 300, or that
    // has no result or times yet, keeps the step waiting.
    for (const WfViewParamsModelItem *item : widget->resultsModel()->items()) {
        if (!item->result || item->result->time.isEmpty() || item->result->time.last() > longest)
            return false;
    }
    // An empty results list passes the loop unchecked, so it is rejected here.
    return !widget->resultsModel()->items().isEmpty();
}

QStringList KaViewDemoDriver::shownTones() const
{
    // As the results table shows them: the module, the line's frequency and
    // its amplitude.
    QStringList tones;
    const QAbstractItemModel *table = m_window->waveWindow()->widget()->resultsModel();
    const auto text = [table](int row, int column) {
        return table->index(row, column).data().toString();
    };
    for (int row = 0; row < table->rowCount(); ++row) {
        tones << QStringLiteral("%1: %2 Hz, %3 V")
                         .arg(text(row, WfViewParamsModel::Module),
                              text(row, WfViewParamsModel::PeakFreq),
                              text(row, WfViewParamsModel::PeakAmp));
    }
    return tones;
}

// An empty path means no picture is wanted and counts as success. The waveform window is raised if
// it exists, else the main window. processEvents lets the raise take effect, and then the whole
// screen is grabbed, not just that widget.
bool KaViewDemoDriver::savePicture(const QString &path) const
{
    if (path.isEmpty())
        return true;
    QWidget *top = m_window->waveWindow() ? static_cast<QWidget *>(m_window->waveWindow())
                                          : static_cast<QWidget *>(m_window);
    top->raise();
    QApplication::processEvents();
    QScreen *screen = top->screen();
    const QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
    return !shot.isNull() && shot.save(path, "PNG");
}

void KaViewDemoDriver::fillScreen(QWidget *window)
{
    QScreen *screen = window->screen();
    // Already filling the screen: skipping avoids setting the geometry again on every tick.
    if (!screen || window->geometry() == screen->availableGeometry())
        return;
    window->setGeometry(screen->availableGeometry());
}

void KaViewDemoDriver::finish(int result, const QString &line)
{
    // Done is set first so any tick still queued returns at once.
    m_step = Step::Done;
    m_timer.stop();
    m_result = result;
    if (!line.isEmpty())
        say(line);
    // Whatever dialog is still open ends first; then the window shuts down
    // in its own order.
    if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        modal->reject();
    // Deferred to the event loop so the close happens after the current tick and the dialog
    // rejection have returned.
    QTimer::singleShot(0, m_window, &QWidget::close);
}
