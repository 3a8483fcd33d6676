/*
 * Saves and restores widget layouts through HLUiState into HLUiStateWidgetSettings stores, then
 * checks what comes back: main window geometry, maximised and full-screen flags and dock state,
 * dialog sizes, splitter sizes, table column widths and escaped keys. initTestCase has to run
 * before any store is made, because it decides which INI file the process-wide settings open.
 * After that, each test asks freshGroup() for a group of its own. A value left by an earlier test
 * or data row therefore never stands in for a default. Restoring is checked against damaged input
 * too: each bad entry falls back to its own default, and the good entries next to it are still
 * used.
 */
#include "framework/uistate/hluistate.h"
#include "framework/uistate/hluistatesettings.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "tableview/tableparamsmodel.h"
#include "tableview/tableparamsview.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

// Layout helpers through the process-wide store over a temporary INI file.
class tst_HLUiState : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keys();
    void firstStartDefaults();
    void mainWindowRoundTrip();
    void savedStateFlags_data();
    void savedStateFlags();
    void windowStateFlags_data();
    void windowStateFlags();
    void damagedGeometryFallsBack_data();
    void damagedGeometryFallsBack();
    void onSomeScreenAtTheEdges_data();
    void onSomeScreenAtTheEdges();
    void sensibleSizeLimits_data();
    void sensibleSizeLimits();
    void dialogSize();
    void splitter_data();
    void splitter();
    void tableView();
    void escapedKeys_data();
    void escapedKeys();

private:
    // The directory that holds every INI file the tests write. QTemporaryDir removes it when the
    // test object is destroyed.
    QTemporaryDir m_home;
    // Counts the groups handed out so far. Only freshGroup() increments it.
    int m_group = 0;
    // Pre-increments, so the first call returns "W1", the next "W2" and so on, which gives each
    // call a group nothing has written yet.
    QString freshGroup() { return QStringLiteral("W%1").arg(++m_group); }
};

// Sets the INI format, points the user-scope path into m_home, and sets the organization and
// application names that pick the file name. All of this must happen before the process-wide
// settings are first made, or they would open a file in the real user profile.
void tst_HLUiState::initTestCase()
{
    QVERIFY(m_home.isValid());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Orbeta"));
    QCoreApplication::setApplicationName(QStringLiteral("KA View"));
}

// The key strings are pinned literally because they name entries in files already written.
// Renaming one would leave what was saved under the old name unread.
void tst_HLUiState::keys()
{
    QCOMPARE(HLUiState::keyWinFullScreen(), QStringLiteral("WinFullScreen"));
    QCOMPARE(HLUiState::keyWinMaximized(), QStringLiteral("WinMaximized"));
    QCOMPARE(HLUiState::keyWinPos(), QStringLiteral("WinPos"));
    QCOMPARE(HLUiState::keyWinSize(), QStringLiteral("WinSize"));
    QCOMPARE(HLUiState::keyWinState(), QStringLiteral("WinState"));
    QCOMPARE(HLUiState::keyDialogSize(), QStringLiteral("DialogSize"));
    QCOMPARE(HLUiState::keySplitterState(), QStringLiteral("SplitterState"));
    QCOMPARE(HLUiState::keyTableView(), QStringLiteral("TableView"));
    QCOMPARE(HLUiState::keyChannelsView(), QStringLiteral("ChannelsView"));
    QCOMPARE(HLUiState::keyLanguage(), QStringLiteral("Language"));
    QCOMPARE(HLUiState::keyUnit(), QStringLiteral("Unit"));
}

// Nothing is saved in the group, so the position, size and state passed as defaults are applied as
// they stand.
void tst_HLUiState::firstStartDefaults()
{
    HLUiStateWidgetSettings store(freshGroup());
    QMainWindow window;
    HLUiState::restoreMainWindow(&window, store, QPoint(100, 100), QSize(400, 300),
                                 Qt::WindowMaximized);
    QCOMPARE(window.size(), QSize(400, 300));
    QCOMPARE(window.pos(), QPoint(100, 100));
    QCOMPARE(window.windowState(), Qt::WindowMaximized);
}

// The inner block saves and then destroys the first window. The second window is built the same
// way but gets different defaults, so every value that matches the first window must come from the
// store.
void tst_HLUiState::mainWindowRoundTrip()
{
    const QString group = freshGroup();
    {
        QMainWindow window;
        auto *dock = new QDockWidget(QStringLiteral("Dock"), &window);
        // QMainWindow::restoreState finds dock widgets by their object name. Without it, the
        // floating flag would not come back.
        dock->setObjectName(QStringLiteral("dock"));
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        window.setCentralWidget(new QLabel(QStringLiteral("centre")));
        window.resize(520, 410);
        window.move(60, 70);
        dock->setFloating(true);
        HLUiStateWidgetSettings store(group);
        HLUiState::saveMainWindow(&window, store);
    }
    QMainWindow window;
    auto *dock = new QDockWidget(QStringLiteral("Dock"), &window);
    dock->setObjectName(QStringLiteral("dock"));
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.setCentralWidget(new QLabel(QStringLiteral("centre")));
    HLUiStateWidgetSettings store(group);
    HLUiState::restoreMainWindow(&window, store, QPoint(100, 100), QSize(800, 600),
                                 Qt::WindowMaximized);
    QCOMPARE(window.size(), QSize(520, 410));
    QCOMPARE(window.pos(), QPoint(60, 70));
    // The saved window was not maximised, so the saved flags win over the maximised default.
    QCOMPARE(window.windowState(), Qt::WindowNoState);
    QVERIFY(dock->isFloating());
}

void tst_HLUiState::savedStateFlags_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("normal") << int(Qt::WindowNoState) << false << false;
    QTest::newRow("maximised") << int(Qt::WindowMaximized) << true << false;
    QTest::newRow("full screen") << int(Qt::WindowFullScreen) << false << true;
}

// Each flag is saved from its own state, and the geometry beside them.
void tst_HLUiState::savedStateFlags()
{
    // Run for each window state in turn: normal, maximised and full screen.
    QFETCH(int, state);
    QFETCH(bool, maximized);
    QFETCH(bool, fullScreen);
    HLUiStateWidgetSettings store(freshGroup());
    QMainWindow window;
    window.resize(430, 310);
    window.move(40, 50);
    window.setWindowState(Qt::WindowStates(state));
    HLUiState::saveMainWindow(&window, store);
    QVERIFY(store.contains(HLUiState::keyWinState()));
    // The state blob is the main window's saveState with version 0.
    QCOMPARE(store.value(HLUiState::keyWinState()).toByteArray(), window.saveState(0));
    QCOMPARE(store.value(HLUiState::keyWinMaximized()).toBool(), maximized);
    QCOMPARE(store.value(HLUiState::keyWinFullScreen()).toBool(), fullScreen);
    QCOMPARE(store.value(HLUiState::keyWinSize()).toSize(), window.size());
    QCOMPARE(store.value(HLUiState::keyWinPos()).toPoint(), window.pos());

    QMainWindow again;
    // The default here is WindowNoState. A maximised or full-screen result can therefore only have
    // come from the saved flags.
    HLUiState::restoreMainWindow(&again, store, QPoint(100, 100), QSize(800, 600),
                                 Qt::WindowNoState);
    QCOMPARE(int(again.windowState()), state);
}

void tst_HLUiState::windowStateFlags_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<int>("expected");
    QTest::newRow("neither: normal despite maximised default")
            << false << false << int(Qt::WindowNoState);
    QTest::newRow("maximised") << true << false << int(Qt::WindowMaximized);
    QTest::newRow("full screen") << false << true << int(Qt::WindowFullScreen);
    QTest::newRow("both: maximised wins") << true << true << int(Qt::WindowMaximized);
}

// A state blob from an empty window is stored, so only the two flags differ from row to row. The
// default passed to restore is maximised, and the first row shows that it is not used once
// something was saved.
void tst_HLUiState::windowStateFlags()
{
    QFETCH(bool, maximized);
    QFETCH(bool, fullScreen);
    QFETCH(int, expected);
    HLUiStateWidgetSettings store(freshGroup());
    {
        QMainWindow window;
        // The scope destroys the window as soon as its state has been taken.
        store.setValue(HLUiState::keyWinState(), window.saveState(0));
    }
    store.setValue(HLUiState::keyWinMaximized(), maximized);
    store.setValue(HLUiState::keyWinFullScreen(), fullScreen);
    QMainWindow window;
    HLUiState::restoreMainWindow(&window, store, QPoint(100, 100), QSize(300, 200),
                                 Qt::WindowMaximized);
    QCOMPARE(int(window.windowState()), expected);
}

// Each field falls back on its own. A position no screen can reach gets the default position but
// keeps the saved size, and an absurd size gets the default size but keeps the saved position.
void tst_HLUiState::damagedGeometryFallsBack_data()
{
    QTest::addColumn<QVariant>("pos");
    QTest::addColumn<QVariant>("size");
    QTest::addColumn<QVariant>("state");
    QTest::addColumn<QPoint>("expectedPos");
    QTest::addColumn<QSize>("expectedSize");
    const QPoint defPos(100, 100);
    const QSize defSize(400, 300);
    // 30000 pixels is beyond the right edge of any screen.
    QTest::newRow("far right of every screen")
            << QVariant(QPoint(30000, 50)) << QVariant(QSize(500, 400)) << QVariant() << defPos
            << QSize(500, 400);
    QTest::newRow("far above") << QVariant(QPoint(10, -5000)) << QVariant(QSize(500, 400))
                               << QVariant() << defPos << QSize(500, 400);
    // This size fails isSensibleSize on any desktop narrower than 45000 pixels, since the limit is
    // twice the desktop's side.
    QTest::newRow("absurd size") << QVariant(QPoint(20, 30)) << QVariant(QSize(90000, 70000))
                                 << QVariant() << QPoint(20, 30) << defSize;
    QTest::newRow("negative size") << QVariant(QPoint(20, 30)) << QVariant(QSize(-5, 300))
                                   << QVariant() << QPoint(20, 30) << defSize;
    // A string converts to neither a point nor a size, so both fall back.
    QTest::newRow("wrong types") << QVariant(QStringLiteral("left"))
                                 << QVariant(QStringLiteral("big")) << QVariant() << defPos
                                 << defSize;
    // At the edge of what counts as reachable: 48 by 24 pixels showing.
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // These rows are added only with one screen, because a neighbouring screen could make the
    // 47-pixel case reachable.
    if (QGuiApplication::screens().size() == 1) {
        // QRect::right() is the last column, so right()+1-48 leaves 48 columns showing. With
        // available columns 0 to 1919, x is 1872 and columns 1872 to 1919 show.
        QTest::newRow("48 px showing at the right")
                << QVariant(QPoint(avail.right() + 1 - 48, avail.top()))
                << QVariant(QSize(500, 400)) << QVariant()
                << QPoint(avail.right() + 1 - 48, avail.top()) << QSize(500, 400);
        QTest::newRow("47 px showing at the right")
                << QVariant(QPoint(avail.right() + 1 - 47, avail.top()))
                << QVariant(QSize(500, 400)) << QVariant() << defPos << QSize(500, 400);
    }
    // The dock state is damaged, yet the geometry saved beside it is still applied.
    QTest::newRow("corrupted dock state") << QVariant(QPoint(20, 30)) << QVariant(QSize(500, 400))
                                          << QVariant(QByteArray::fromHex("000000ff0000000afd00"))
                                          << QPoint(20, 30) << QSize(500, 400);
}

void tst_HLUiState::damagedGeometryFallsBack()
{
    QFETCH(QVariant, pos);
    QFETCH(QVariant, size);
    QFETCH(QVariant, state);
    QFETCH(QPoint, expectedPos);
    QFETCH(QSize, expectedSize);
    HLUiStateWidgetSettings store(freshGroup());
    store.setValue(HLUiState::keyWinPos(), pos);
    store.setValue(HLUiState::keyWinSize(), size);
    // An invalid QVariant means no state entry at all, which is different from a stored null.
    if (state.isValid())
        store.setValue(HLUiState::keyWinState(), state);
    QMainWindow window;
    auto *dock = new QDockWidget(QStringLiteral("Dock"), &window);
    dock->setObjectName(QStringLiteral("dock"));
    // The dock starts on the right. The checks after restoring show that a refused state leaves it
    // there and docked.
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    HLUiState::restoreMainWindow(&window, store, QPoint(100, 100), QSize(400, 300),
                                 Qt::WindowNoState);
    QCOMPARE(window.pos(), expectedPos);
    QCOMPARE(window.size(), expectedSize);
    QCOMPARE(window.dockWidgetArea(dock), Qt::RightDockWidgetArea);
    QVERIFY(!dock->isFloating());
}

// A window counts as reachable when at least 48 by 24 of its pixels show on a screen.
void tst_HLUiState::onSomeScreenAtTheEdges_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("onScreen");
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize big(500, 400);
    // The window's top-left sits 48 columns and 24 rows inside the bottom-right corner, leaving
    // exactly 48 by 24 showing.
    QTest::newRow("48 x 24 at the bottom right")
            << QPoint(a.right() + 1 - 48, a.bottom() + 1 - 24) << big << true;
    QTest::newRow("47 x 24 at the bottom right")
            << QPoint(a.right() + 1 - 47, a.bottom() + 1 - 24) << big << false;
    QTest::newRow("48 x 23 at the bottom right")
            << QPoint(a.right() + 1 - 48, a.bottom() + 1 - 23) << big << false;
    QTest::newRow("47 wide, all its height, at the right")
            << QPoint(a.right() + 1 - 47, a.top()) << big << false;
    QTest::newRow("23 high, all its width, at the bottom")
            << QPoint(a.left(), a.bottom() + 1 - 23) << big << false;
    // Left of the screen, a 500-wide window at a.left()-452 shows its last 48 columns.
    QTest::newRow("48 wide at the left") << QPoint(a.left() - 500 + 48, a.top()) << big << true;
    QTest::newRow("47 wide at the left") << QPoint(a.left() - 500 + 47, a.top()) << big << false;
    QTest::newRow("24 high at the top") << QPoint(a.left(), a.top() - 400 + 24) << big << true;
    QTest::newRow("23 high at the top") << QPoint(a.left(), a.top() - 400 + 23) << big << false;
    // A window smaller than that needs only to show whole.
    QTest::newRow("30 x 10, all of it")
            << QPoint(a.right() + 1 - 30, a.bottom() + 1 - 10) << QSize(30, 10) << true;
    QTest::newRow("30 x 10, 29 wide showing")
            << QPoint(a.right() + 1 - 29, a.bottom() + 1 - 10) << QSize(30, 10) << false;
    QTest::newRow("30 x 10, 9 high showing")
            << QPoint(a.right() + 1 - 30, a.bottom() + 1 - 9) << QSize(30, 10) << false;
}

// Whether enough of a window shows to reach it, at each edge of the screen.
void tst_HLUiState::onSomeScreenAtTheEdges()
{
    // With several screens, an edge of the primary screen may border another screen, which makes
    // the row's expectation unreliable.
    if (QGuiApplication::screens().size() != 1)
        QSKIP("the edges of one screen may lie on another");
    QFETCH(QPoint, pos);
    QFETCH(QSize, size);
    QFETCH(bool, onScreen);
    QCOMPARE(HLUiState::isOnSomeScreen(pos, size), onScreen);
}

// The desktop is the union of all screens' full geometries, not their available areas. Each side
// may be up to twice the matching side of the desktop, that limit included, and a zero side is
// refused. For a desktop of 1920 by 1080, a width of 3840 passes and 3841 fails.
void tst_HLUiState::sensibleSizeLimits_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("sensible");
    QRect desktop;
    for (const QScreen *screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    const int w = desktop.width();
    const int h = desktop.height();
    QTest::newRow("twice the desktop's width") << QSize(2 * w, 100) << true;
    QTest::newRow("a pixel wider") << QSize(2 * w + 1, 100) << false;
    QTest::newRow("twice the desktop's height") << QSize(100, 2 * h) << true;
    QTest::newRow("a pixel higher") << QSize(100, 2 * h + 1) << false;
    QTest::newRow("both at their limit") << QSize(2 * w, 2 * h) << true;
    QTest::newRow("one pixel") << QSize(1, 1) << true;
    QTest::newRow("no width") << QSize(0, 100) << false;
    QTest::newRow("no height") << QSize(100, 0) << false;
}

// Each side against the same side of the desktop.
void tst_HLUiState::sensibleSizeLimits()
{
    QFETCH(QSize, size);
    QFETCH(bool, sensible);
    QCOMPARE(HLUiState::isSensibleSize(size), sensible);
}

// Restoring from an empty group gives the default, and a saved size comes back unchanged. After
// that, a stored zero size is not taken and the default is applied again.
void tst_HLUiState::dialogSize()
{
    HLUiStateWidgetSettings store(freshGroup());
    QWidget dialog;
    HLUiState::restoreDialogSize(&dialog, store, HLUiState::keyDialogSize(), QSize(320, 240));
    QCOMPARE(dialog.size(), QSize(320, 240));
    dialog.resize(333, 222);
    HLUiState::saveDialogSize(&dialog, store, HLUiState::keyDialogSize());
    QWidget again;
    HLUiState::restoreDialogSize(&again, store, HLUiState::keyDialogSize(), QSize(320, 240));
    QCOMPARE(again.size(), QSize(333, 222));
    store.setValue(HLUiState::keyDialogSize(), QSize(0, 0));
    HLUiState::restoreDialogSize(&again, store, HLUiState::keyDialogSize(), QSize(320, 240));
    QCOMPARE(again.size(), QSize(320, 240));
}

// The stored column holds the raw value under the splitter key. An invalid QVariant means nothing
// is stored.
void tst_HLUiState::splitter_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QList<int>>("defaults");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("absent, defaults") << QVariant() << QList<int>{100, 200} << QList<int>{100, 200};
    // With no state and no defaults, the splitter keeps the 150/150 split it had before.
    QTest::newRow("absent, no defaults: unchanged")
            << QVariant() << QList<int>() << QList<int>{150, 150};
    QTest::newRow("empty counts as absent")
            << QVariant(QByteArray()) << QList<int>{120, 180} << QList<int>{120, 180};
    // Bytes the splitter cannot restore lead to the defaults, as when nothing is stored.
    QTest::newRow("corrupted: defaults")
            << QVariant(QByteArray("garbage bytes")) << QList<int>{90, 210} << QList<int>{90, 210};
}

void tst_HLUiState::splitter()
{
    QFETCH(QVariant, stored);
    QFETCH(QList<int>, defaults);
    QFETCH(QList<int>, expected);
    HLUiStateWidgetSettings store(freshGroup());
    if (stored.isValid())
        store.setValue(HLUiState::keySplitterState(), stored);
    QSplitter splitter;
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    // The width fits exactly 300 pixels of panes plus the handle. QSplitter scales sizes to the
    // room it has, so any other width would read back sizes different from those set.
    splitter.resize(300 + splitter.handleWidth(), 100);
    splitter.setSizes({150, 150});
    HLUiState::restoreSplitter(&splitter, store, HLUiState::keySplitterState(), defaults);
    QCOMPARE(splitter.sizes(), expected);

    // Saved sizes come back.
    splitter.setSizes({40, 260});
    HLUiState::saveSplitter(&splitter, store, HLUiState::keySplitterState());
    QSplitter again;
    again.addWidget(new QWidget);
    again.addWidget(new QWidget);
    again.resize(300 + again.handleWidth(), 100);
    // The defaults equal the split set before restoring, so only a restored state can give 40/260.
    HLUiState::restoreSplitter(&again, store, HLUiState::keySplitterState(), {150, 150});
    QCOMPARE(again.sizes(), (QList<int>{40, 260}));
}

// An empty row type, enough because the test needs columns and no rows.
struct Row
{
};

// A model with two named columns. That is all the view needs in order to have column widths to
// save and restore.
class TwoColumnModel : public TableParamsModel<Row>
{
    class Column : public TableParameter<Row *>
    {
    public:
        explicit Column(const QString &name)
            : m_name(name)
        { }
        QString name() const override { return m_name; }
        // Cell contents play no part in saving column widths.
        QVariant value(Row *, int) const override { return QVariant(); }

    private:
        QString m_name;
    };

public:
    TwoColumnModel()
    {
        appendParam(new Column(QStringLiteral("a")));
        appendParam(new Column(QStringLiteral("b")));
    }
};

// One view saves a width of 177 for column 1. The INI file is then read directly, and a second
// view on the same model restores the width.
void tst_HLUiState::tableView()
{
    const QString group = freshGroup();
    TwoColumnModel model;
    {
        TableParamsView view;
        view.setParamsModel(&model);
        view.setColumnWidth(1, 177);
        HLUiStateWidgetSettings store(group);
        HLUiState::saveTableView(&view, store, HLUiState::keyTableView());
    }
    // Flushes the process-wide settings so that a separate QSettings over the same file sees the
    // save.
    HLUiStateSettings::instance()->sync();
    QSettings file(HLUiStateSettings::instance()->fileName(), QSettings::IniFormat);
    // The column count is stored under the key TableView with "ColumnCnt" appended, inside the
    // HLUiState top-level group.
    QCOMPARE(file.value(QStringLiteral("HLUiState/%1/TableViewColumnCnt").arg(group)).toInt(), 2);

    TableParamsView view;
    view.setParamsModel(&model);
    HLUiStateWidgetSettings store(group);
    HLUiState::restoreTableView(&view, store, HLUiState::keyTableView());
    QCOMPARE(view.columnWidth(1), 177);
}

// Slash becomes %2F and backslash becomes %5C. The percent sign itself becomes %25, so "a%2Fb"
// escapes to "a%252Fb" and cannot collide with the key made from "a/b". Other characters,
// non-ASCII included, are left as they are.
void tst_HLUiState::escapedKeys_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("plain") << "Tessal-ACIN 000123"
                           << "Tessal-ACIN 000123";
    QTest::newRow("slash") << "a/b"
                           << "a%2Fb";
    QTest::newRow("backslash") << "a\\b"
                               << "a%5Cb";
    QTest::newRow("escape lookalike") << "a%2Fb"
                                      << "a%252Fb";
    QTest::newRow("leading slash") << "/a"
                                   << "%2Fa";
    QTest::newRow("non-ASCII") << QString::fromUtf8("модуль/1") << QString::fromUtf8("модуль%2F1");
}

// QSettings reads slash and backslash in a key as group separators. The escaped key must stay a
// single entry, with no child groups, and must read back under the same key.
void tst_HLUiState::escapedKeys()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(HLUiState::escapedKey(name), key);

    // Stored under its key, the name is one entry of the group, not a group.
    const QString group = freshGroup();
    {
        HLUiStateWidgetSettings store(group);
        store.setValue(HLUiState::escapedKey(name), 7);
    }
    HLUiStateWidgetSettings store(group);
    QCOMPARE(store.settings()->childGroups(), QStringList());
    QCOMPARE(store.settings()->childKeys(), QStringList{key});
    QCOMPARE(store.value(HLUiState::escapedKey(name)).toInt(), 7);
}

// Creates a full application object, which the widgets and screens used here need.
QTEST_MAIN(tst_HLUiState)
#include "tst_hluistate.moc"
