// The main window whole, in the test namespaces: start-up, menus and
// actions, the selection dialog after the first show, language changes and
// the shut-down. One window per process, as in the program: it starts the
// process-wide device monitor and discovery, and its close ends them.
#include "application/kaviewstartup.h"
#include "application/mainwindow.h"
#include "application/openconnectiondialog.h"
#include "controls/translationswitch.h"
#include "framework/devices/hldevicesmonitor.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "framework/uistate/hluistatesettings.h"
#include "measurement/discovery/netautodiscoveryserverlist.h"

#include "selectiondialogwatcher.h"
#include "tests/netns/netnsguard.h"
#include "tests/peers/peerwait.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {

// Lists actions by object name, with a separator as "|", so order and grouping compare as one
// string list whatever the current language.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList result;
    for (const QAction *action : actions)
        result << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    return result;
}

} // namespace

// QtTest runs the private slots in declaration order and they share one window: each slot relies
// on the state the earlier ones left, and the last one destroys the window.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstStart();
    void selectionDialogOpensAfterFirstShow();
    void browseNetworkOpensTheDialogAgain();
    void languageChangeRetranslatesMenusNotTitle();
    void closeShutsDownAndSaves();

private:
    QAction *action(const char *name) const
    {
        return m_window->findChild<QAction *>(QLatin1String(name));
    }
    QMenu *menu(const char *name) const
    {
        return m_window->findChild<QMenu *>(QLatin1String(name));
    }

    // Holds the settings written during the run; QSettings is pointed here before the window
    // exists, so the window never reads or writes the user's own file.
    QTemporaryDir m_home;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<SelectionDialogWatcher> m_watcher;
};

void tst_MainWindow::initTestCase()
{
    KA_REQUIRE_NETNS();
    QVERIFY(m_home.isValid());
    KaViewStartup::setSettingsFormat();
    // Must come before setUpApplication and the window's construction, so the window's first read
    // of settings finds the empty temporary folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    KaViewStartup::setUpApplication();
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Orbeta"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("KA View"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.0.3"));
    QVERIFY(!QCoreApplication::organizationDomain().isEmpty());
    m_window.reset(new MainWindow);
    // Built before any show, so it is in place for the selection dialog that the first show opens.
    m_watcher.reset(new SelectionDialogWatcher(m_window.get()));
}

void tst_MainWindow::firstStart()
{
    MainWindow &w = *m_window;
    QCOMPARE(w.windowTitle(), QStringLiteral("KA View - 1.0.3"));
    QCOMPARE(w.objectName(), QStringLiteral("MainWindow"));
    // No settings yet: maximized over the default geometry.
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    // The normal geometry keeps the 800 x 600 minimum that defaultGeometry never goes below while
    // the screen has room for it.
    QCOMPARE(w.normalGeometry().size(), QSize(800, 600));

    const QList<QAction *> menus = w.menuBar()->actions();
    QCOMPARE(menus.at(0)->menu(), menu("menuConnection"));
    QCOMPARE(menus.at(1)->menu(), menu("menuData"));
    QCOMPARE(menus.at(2)->menu(), menu("menuLanguage"));
    QCOMPARE(menus.at(0)->text(), QStringLiteral("Connection"));
    QCOMPARE(menus.at(1)->text(), QStringLiteral("Data"));
    QCOMPARE(menus.at(2)->text(), QStringLiteral("Language"));
    QCOMPARE(texts(menu("menuConnection")->actions()), (QStringList{"actionOpen", "actionClose"}));
    QCOMPARE(texts(menu("menuData")->actions()), QStringList{"actionWave"});
    // The menu holds the translation switch's own action objects, compared by pointer, so the menu
    // and the switch share the checked state.
    QCOMPARE(menu("menuLanguage")->actions(), TranslationSwitch::instance()->actions());
    QCOMPARE(menu("menuLanguage")->actions().size(), 3);
    auto *toolBar = w.findChild<QToolBar *>(QStringLiteral("toolBar"));
    QVERIFY(toolBar);
    QCOMPARE(w.toolBarArea(toolBar), Qt::TopToolBarArea);
    QCOMPARE(toolBar->contextMenuPolicy(), Qt::ActionsContextMenu);
    // actionDiagnInfoView appears only on the tool bar, after the separator, and not in any menu.
    QCOMPARE(texts(toolBar->actions()),
             (QStringList{"actionOpen", "actionClose", "|", "actionDiagnInfoView", "actionWave"}));

    QCOMPARE(action("actionOpen")->text(), QStringLiteral("Browse Network..."));
    QCOMPARE(action("actionWave")->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
    QCOMPARE(action("actionClose")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    QVERIFY(action("actionDiagnInfoView")->isCheckable());
    QVERIFY(!action("actionDiagnInfoView")->isChecked());
    // Every action has an icon that renders at 16 x 16.
    for (const char *name : {"actionOpen", "actionWave", "actionClose", "actionDiagnInfoView"})
        QVERIFY2(!action(name)->icon().pixmap(16, 16).isNull(), name);
    // Nothing to close or look at before modules are chosen.
    QVERIFY(action("actionOpen")->isEnabled());
    QVERIFY(!action("actionClose")->isEnabled());
    QVERIFY(!action("actionWave")->isEnabled());

    auto *scroll = w.findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    QVERIFY(scroll && scroll->widgetResizable());
    QVERIFY(w.findChild<QHBoxLayout *>(QStringLiteral("modulesLayout")));
    QVERIFY(w.moduleViews().isEmpty());

    // The machinery runs: discovery at low priority with one server for
    // both families, and the device monitor.
    QVERIFY(w.discoveryThread()->isRunning());
    QCOMPARE(w.discoveryThread()->priority(), QThread::LowPriority);
    QCOMPARE(TkMeas::NetAutodiscoveryServerList::instance()->servers().size(), 1);
    QVERIFY(HLDevicesMonitor::instance()->isThreadRunning());
    QCOMPARE(TranslationSwitch::instance()->language(), QString());
}

void tst_MainWindow::selectionDialogOpensAfterFirstShow()
{
    m_watcher->expect([](OpenConnectionDialog *dialog) {
        // Nothing announces modules here: an empty table, Ok disabled.
        if (dialog->buttonBox()->button(QDialogButtonBox::Ok)->isEnabled())
            qWarning("Ok enabled on an empty table");
        dialog->reject();
        return true;
    });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(m_watcher->isDone(), 5000);
    // The dialog opens some 50 ms after the first show, not from inside show(); 40 ms leaves room
    // for timer coarseness and still fails a dialog opened at once.
    QVERIFY2(m_watcher->seenAfterMs() >= 40, qPrintable(QString::number(m_watcher->seenAfterMs())));
    // Cancelled: the window stays empty.
    QVERIFY(m_window->moduleViews().isEmpty());
    QVERIFY(!action("actionClose")->isEnabled());

    // Later shows (after a minimize) open nothing, well past the 50 ms one
    // would take; one that did would be rejected and told.
    m_watcher->expectAndReject();
    m_window->showMinimized();
    m_window->showMaximized();
    // 200 ms is four times the delay a first show waits before its dialog.
    QVERIFY(PeerWait::runDue(200));
    QVERIFY(!m_watcher->isDone());
    QVERIFY(!m_window->findChild<OpenConnectionDialog *>());
}

void tst_MainWindow::browseNetworkOpensTheDialogAgain()
{
    bool rejected = false;
    // The result goes into rejected rather than a QVERIFY, because a QVERIFY inside the lambda
    // would only return from the lambda.
    m_watcher->expect([&](OpenConnectionDialog *dialog) {
        rejected = dialog->windowTitle() == QStringLiteral("Modules Selection")
                && dialog->parentWidget() == m_window.get() && dialog->isModal();
        dialog->reject();
        return true;
    });
    action("actionOpen")->trigger();
    // No wait is needed here: the modal dialog runs inside trigger(), so the watcher has finished
    // by the time trigger returns.
    QVERIFY(m_watcher->isDone());
    QVERIFY(rejected);
    // The dialog lived for that one run.
    QVERIFY(!m_window->findChild<OpenConnectionDialog *>());
}

void tst_MainWindow::languageChangeRetranslatesMenusNotTitle()
{
    TranslationSwitch *languages = TranslationSwitch::instance();
    languages->setLanguage(QStringLiteral("ru"));
    // Lets the language-change events reach the widgets before their texts are read.
    QCoreApplication::processEvents();
    const QString russianMenu = menu("menuConnection")->title();
    const QString russianAction = action("actionDiagnInfoView")->text();
    const QString title = m_window->windowTitle();
    // Switching back to en before any comparison leaves the window in English for the later slots,
    // even if a comparison then fails.
    languages->setLanguage(QStringLiteral("en"));
    QCoreApplication::processEvents();
    QCOMPARE(russianMenu, QString::fromUtf8("Соединение"));
    QCOMPARE(russianAction, QString::fromUtf8("Диагностическая информация"));
    // The title keeps its fixed name-and-version form in every language.
    QCOMPARE(title, QStringLiteral("KA View - 1.0.3"));
    QCOMPARE(menu("menuConnection")->title(), QStringLiteral("Connection"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("KA View - 1.0.3"));
}

void tst_MainWindow::closeShutsDownAndSaves()
{
    // Changes that the close is expected to store: the checked diagnostic view and a normal,
    // non-maximized window.
    action("actionDiagnInfoView")->setChecked(true);
    m_window->showNormal();
    m_window->setGeometry(QRect(QPoint(150, 120), QSize(900, 640)));
    // Geometry and state changes reach the window through the window system later, so the check
    // polls until the maximized state has gone.
    QTRY_VERIFY(!m_window->isMaximized());
    // Taken before the close, so the thread can still be checked after it.
    QThread *discovery = m_window->discoveryThread();

    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_window->close());
    const qint64 closeMs = clock.elapsed();
    // The close must finish within 3 s, as scaled by PeerWait.
    QVERIFY2(closeMs < PeerWait::scaledMs(3000), qPrintable(QString::number(closeMs)));
    QVERIFY(m_window->isShutdownComplete());
    QVERIFY(discovery->isFinished());
    QVERIFY(!HLDevicesMonitor::instance()->isThreadRunning());
    QCOMPARE(HLBgTaskLauncher::instance()->threadCount(), 0);

    QSettings file(HLUiStateSettings::instance()->fileName(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("HLUiState/KaView"));
    // en comes from the language set last in languageChangeRetranslatesMenusNotTitle.
    QCOMPARE(file.value(QStringLiteral("Language")).toString(), QStringLiteral("en"));
    QCOMPARE(file.value(QStringLiteral("DiagnViewEn")).toBool(), true);
    QVERIFY(file.contains(QStringLiteral("WinState")));
    QCOMPARE(file.value(QStringLiteral("WinMaximized")).toBool(), false);
    // WinSize is the window's size at the close: 900 x 640 unless the window system adjusted it.
    QCOMPARE(file.value(QStringLiteral("WinSize")).toSize(), m_window->size());
    // The watcher was built on the window, so it is destroyed first.
    m_watcher.reset();
    m_window.reset();
}

// Unlike the geometry test, this one needs a full QApplication for its widgets.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
