#pragma once

// The whole program against simulated modules, inside the test namespaces:
// a virtual X display of the test's own, module simulators with their mDNS
// announcements in the peer namespace, and the main window with the
// program's own start-up, its selection dialog driven like a user does.

#include "application/kaacqchannelsstateview.h"
#include "application/kadevicepolltask.h"
#include "application/kamodulecolumns.h"
#include "application/kamoduleview.h"
#include "application/kamoduleviewheader.h"
#include "application/kastatetableview.h"
#include "application/kaviewstartup.h"
#include "application/mainwindow.h"
#include "application/netautodiscoverydevswidget.h"
#include "application/openconnectiondialog.h"
#include "application/wfviewchannelselectionmodel.h"
#include "controls/conditionledindicator.h"
#include "tableview/tableparamsview.h"

#include "eventlooplatency.h"
#include "selectiondialogwatcher.h"
#include "simulatedmodule.h"
#include "tests/netns/netnspeer.h"
#include "virtualdisplay.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace KaViewProgram {

// Closes every message box as it opens, keeping its text: a modal box
// would hold the test inside its own event loop.
class MessageBoxCloser : public QObject
{
public:
    MessageBoxCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                m_texts << box->text();
                box->accept();
            }
        });
        m_timer.start(20);
    }
    const QStringList &texts() const { return m_texts; }

private:
    QTimer m_timer;
    QStringList m_texts;
};

// The program's own start-up with settings of the test's own.
inline bool setUpProgram(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    KaViewStartup::setUpApplication();
    return true;
}

// The row of a module in the selection table, -1 while it is not listed
// with its address.
inline int rowOf(NetAutodiscoveryModel *model, const QString &instanceName)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 1).data().toString() == instanceName
            && !model->index(row, 4).data().toString().isEmpty()) {
            return row;
        }
    }
    return -1;
}

// Ticks the rows of the modules named and no other, by clicking on their
// check boxes, once all of them are listed; then presses Ok. To be called from the
// selection dialog watcher: false until it has done so.
inline bool tickAndAccept(OpenConnectionDialog *dialog, const QStringList &instanceNames)
{
    NetAutodiscoveryModel *model = dialog->devsWidget()->model();
    TableParamsView *view = dialog->devsWidget()->view();
    QList<int> rows;
    for (const QString &name : instanceNames) {
        const int row = rowOf(model, name);
        if (row < 0)
            return false;
        rows << row;
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        const bool checked = model->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
        if (checked == rows.contains(row))
            continue;
        const QRect cell = view->visualRect(model->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    if (model->checkedCount() != rows.size())
        return false;
    QPushButton *ok = dialog->buttonBox()->button(QDialogButtonBox::Ok);
    if (!ok->isEnabled())
        return false;
    QTest::mouseClick(ok, Qt::LeftButton);
    return true;
}

// The column of a module, by the network name in its header; null when none.
inline KaModuleView *viewOf(const MainWindow &window, const QString &instanceName)
{
    const QString tail = QStringLiteral("(%1)").arg(instanceName);
    for (KaModuleView *view : window.moduleViews()) {
        if (view->findChild<KaModuleViewHeader *>()->moduleLabel()->text().endsWith(tail))
            return view;
    }
    return nullptr;
}

// One module of each family, announced in the peer namespace.
struct BothFamilies
{
    SimulatedModule tessal{QStringLiteral("tessal"), QStringLiteral("ACIN"),
                           QStringLiteral("000123"), 1502};
    SimulatedModule nola{QStringLiteral("nola"), QStringLiteral("PXIN"), QStringLiteral("000456"),
                         1504};

    bool start() { return tessal.start() && nola.start(); }
    QStringList instanceNames() const { return {tessal.instanceName(), nola.instanceName()}; }
};

// After a selection the window makes its columns a step at a time: true
// once all are there, false when they were not within the test's time.
inline bool waitColumnsBuilt(MainWindow *window)
{
    return QTest::qWaitFor([window] { return !window->columns()->isBuilding(); },
                           PeerWait::remainingMs());
}

// Shows the window as the program does and, in the selection dialog that
// opens by itself, ticks the modules named and accepts; false when that did
// not happen in time, or its columns were not all made. With tableOrder, the
// network names of the table's rows.
inline bool showAndSelect(MainWindow *window, const QStringList &instanceNames,
                          QStringList *tableOrder = nullptr)
{
    SelectionDialogWatcher watcher(window);
    const auto handler = [&](OpenConnectionDialog *dialog) {
        if (!tickAndAccept(dialog, instanceNames))
            return false;
        NetAutodiscoveryModel *model = dialog->devsWidget()->model();
        for (int row = 0; tableOrder && row < model->rowCount(); ++row)
            *tableOrder << model->index(row, 1).data().toString();
        return true;
    };
    // The browser asks again after 1, 2 and 4 s: the modules are listed well
    // within, however long a loaded machine takes to start and announce them.
    const int limitMs = PeerWait::remainingMs();
    watcher.expect(handler, limitMs);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (!watcher.isDone() && !watcher.gaveUp() && clock.elapsed() < limitMs)
        QTest::qWait(20);
    return watcher.isDone() && waitColumnsBuilt(window);
}

// Until every column's poll task has sent count more module states: each
// column then shows the polls before the last, in the language of the call.
inline bool waitForPolls(MainWindow *window, int count)
{
    QObject listening;
    const QList<KaModuleView *> views = window->moduleViews();
    QVector<int> polls(views.size(), 0);
    for (int i = 0; i < views.size(); ++i) {
        if (!views.at(i)->pollTask())
            return false;
        QObject::connect(views.at(i)->pollTask(), &KaDevicePollTask::moduleStateUpdated, &listening,
                         [&polls, i] { ++polls[i]; });
    }
    return QTest::qWaitFor(
            [&] {
                return std::all_of(polls.cbegin(), polls.cend(),
                                   [count](int n) { return n >= count; });
            },
            PeerWait::remainingMs());
}

inline ConditionLedIndicator *connectionLed(KaModuleView *view)
{
    return view->findChild<KaModuleViewHeader *>()->conStatusLed();
}

inline QAbstractItemModel *channelTable(KaModuleView *view)
{
    return view->findChild<KaAcqChannelsStateView *>()->table()->model();
}

// Triggers the window's action, whose dialog runs modally inside it, and
// handles the dialog from a timer: handle(dialog) once ready(dialog) holds,
// looked at every 50 ms; after polls looks without it the dialog is
// rejected, since one left open would hold the test in its loop.
template<typename Dialog, typename Ready, typename Handle>
void runModal(QWidget *window, const QString &action, int polls, Ready ready, Handle handle)
{
    int looks = 0;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, window, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !ready(dialog)) {
            if (++looks > polls) {
                timer.stop();
                if (Dialog *open = dialog ? dialog : window->findChild<Dialog *>())
                    open->reject();
            }
            return;
        }
        timer.stop();
        handle(dialog);
    });
    timer.start();
    window->findChild<QAction *>(action)->trigger();
}

// Ticks the first channel of every module in the waveform channel
// selection and clears the rest; the number of modules offered.
inline int tickFirstChannelOfEachModule(WfViewChannelSelectionModel *model)
{
    QSet<QString> modules;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString module = model->index(row, 1).data(Qt::DisplayRole).toString();
        const bool first = !modules.contains(module);
        modules.insert(module);
        model->setData(model->index(row, 0), first ? Qt::Checked : Qt::Unchecked,
                       Qt::CheckStateRole);
    }
    return modules.size();
}

} // namespace KaViewProgram

// A main() for these tests: the virtual display first, then the program's
// settings format, then the application object.
#define KAVIEW_PROGRAM_TEST_MAIN(TestObject)                                                       \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        KaViewProgram::VirtualDisplay display;                                                     \
        if (!display.start())                                                                      \
            return 1;                                                                              \
        KaViewStartup::setSettingsFormat();                                                        \
        QApplication app(argc, argv);                                                              \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
