/*
 * Tests the shared factory that makes text-edit actions and their context menu. Single actions
 * come from the create*Action calls, parented to the given widget. createActions fills an
 * HLTextEditActions set for an HLTextEditState, and updateActions sets the enabled flags from the
 * state and the clipboard. createContextMenu lays the set out in a QMenu. Actions that a state
 * leaves out stay null in the set, so the tests check for null before reading them.
 */
#include "framework/widgets/hltexteditactionsfabric.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QtTest>

class tst_HLTextEditActionsFabric : public QObject
{
    Q_OBJECT
private slots:
    void actionTexts();
    void everyAction_data();
    void everyAction();
    void shownMenuGoesWhenClosed();
    void offeredAndEnabled_data();
    void offeredAndEnabled();
    void pasteFollowsClipboard();
    void contextMenuLayout_data();
    void contextMenuLayout();
};

void tst_HLTextEditActionsFabric::actionTexts()
{
    QWidget parent;
    HLTextEditActionsFabric *fabric = HLTextEditActionsFabric::instance();
    QAction *cut = fabric->createCutAction(&parent);
    QCOMPARE(cut->parent(), &parent);
    QCOMPARE(cut->text(), QStringLiteral("Cu&t"));
    QCOMPARE(cut->shortcut(), QKeySequence(QKeySequence::Cut));
    QCOMPARE(fabric->createCopyAction(&parent)->text(), QStringLiteral("&Copy"));
    QCOMPARE(fabric->createPasteAction(&parent)->shortcut(), QKeySequence(QKeySequence::Paste));
    QCOMPARE(fabric->createDeleteAction(&parent)->text(), QStringLiteral("Delete"));
    QAction *selectAll = fabric->createSelectAllAction(&parent);
    QCOMPARE(selectAll->text(), QStringLiteral("Select All"));
    // Select All is expected with no icon.
    QVERIFY(selectAll->icon().isNull());
    // Cut's icon is expected only when the running theme has "edit-cut", so this line holds
    // whatever the theme offers.
    QCOMPARE(cut->icon().isNull(), QIcon::fromTheme(QStringLiteral("edit-cut")).isNull());
}

void tst_HLTextEditActionsFabric::everyAction_data()
{
    // which selects one of the five actions, in the same order as the switch and the set below.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("text");
    // key holds a QKeySequence::StandardKey stored as int and is cast back with StandardKey(key).
    QTest::addColumn<int>("key");
    QTest::newRow("cut") << 0 << "Cu&t" << int(QKeySequence::Cut);
    QTest::newRow("copy") << 1 << "&Copy" << int(QKeySequence::Copy);
    QTest::newRow("paste") << 2 << "&Paste" << int(QKeySequence::Paste);
    QTest::newRow("delete") << 3 << "Delete" << int(QKeySequence::Delete);
    QTest::newRow("select all") << 4 << "Select All" << int(QKeySequence::SelectAll);
}

// Each action with its own text and its own standard shortcut.
void tst_HLTextEditActionsFabric::everyAction()
{
    QFETCH(int, which);
    QFETCH(QString, text);
    QFETCH(int, key);
    QWidget parent;
    const HLTextEditActionsFabric *fabric = HLTextEditActionsFabric::instance();
    QAction *made = nullptr;
    switch (which) {
    case 0:
        made = fabric->createCutAction(&parent);
        break;
    case 1:
        made = fabric->createCopyAction(&parent);
        break;
    case 2:
        made = fabric->createPasteAction(&parent);
        break;
    case 3:
        made = fabric->createDeleteAction(&parent);
        break;
    // Row 4, Select All, falls to the default branch.
    default:
        made = fabric->createSelectAllAction(&parent);
        break;
    }
    QCOMPARE(made->parent(), &parent);
    QCOMPARE(made->text(), text);
    QCOMPARE(made->shortcut(), QKeySequence(QKeySequence::StandardKey(key)));

    // The same actions in the set made for a text.
    HLTextEditActions actions;
    // With a default HLTextEditState, all five actions are expected present, because each one is
    // dereferenced through set.at(which).
    HLTextEditActionsFabric::instance()->createActions(actions, &parent, HLTextEditState());
    const QList<QAction *> set{actions.cut, actions.copy, actions.paste, actions.del,
                               actions.selectAll};
    QCOMPARE(set.at(which)->text(), text);
    QCOMPARE(set.at(which)->shortcut(), QKeySequence(QKeySequence::StandardKey(key)));
}

// Shown where the event was, and gone once closed.
void tst_HLTextEditActionsFabric::shownMenuGoesWhenClosed()
{
    QWidget parent;
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    HLTextEditActions actions;
    // The menu fills the given actions struct. Its actions are checked afterwards to still belong
    // to parent once the menu is gone.
    QMenu *menu = HLTextEditActionsFabric::instance()->createContextMenu(&parent, actions,
                                                                         HLTextEditState());
    const QPoint global = parent.mapToGlobal(QPoint(10, 10));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), global);
    HLTextEditActionsFabric::instance()->showContextMenu(menu, &event);
    QPointer<QMenu> watch(menu);
    QVERIFY(menu->isVisible());
    // WA_DeleteOnClose is what lets the menu free itself after closing, which the QPointer
    // watches.
    QVERIFY(menu->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(menu->pos(), global);
    menu->close();
    // QTRY_VERIFY spins the event loop, because the deletion happens after close returns.
    QTRY_VERIFY(watch.isNull());
    // Its actions stay with the parent.
    QCOMPARE(actions.cut->parent(), &parent);
}

void tst_HLTextEditActionsFabric::offeredAndEnabled_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("copyAllowed");
    QTest::addColumn<bool>("selectionActions");
    QTest::addColumn<bool>("hasSelection");
    QTest::addColumn<bool>("allSelected");
    // Offered and enabled, in the order cut, copy, delete, select all:
    // 'x' absent, '1' enabled, '0' disabled.
    QTest::addColumn<QString>("expected");
    // With text selected on an editable edit, all four actions are offered and enabled.
    QTest::newRow("editable, selection") << false << true << true << true << false << "1111";
    QTest::newRow("editable, nothing selected")
            << false << true << true << false << false << "0001";
    // Read-only leaves out Cut and Delete, giving "x1x1".
    QTest::newRow("read only") << true << true << true << true << false << "x1x1";
    // Masked text disables only Copy, giving "1011".
    QTest::newRow("masked text") << false << false << true << true << false << "1011";
    // Empty text disables all four, even though allSelected is true.
    QTest::newRow("empty text") << false << true << true << false << true << "0000";
    // Without selection actions, Delete and Select All are not created.
    QTest::newRow("no selection actions") << false << true << false << true << false << "1x1x";
}

void tst_HLTextEditActionsFabric::offeredAndEnabled()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, copyAllowed);
    QFETCH(bool, selectionActions);
    QFETCH(bool, hasSelection);
    QFETCH(bool, allSelected);
    QFETCH(QString, expected);
    // The brace order is readOnly, copyAllowed, selectionActions, hasSelection, allSelected.
    const HLTextEditState state{readOnly, copyAllowed, selectionActions, hasSelection, allSelected};
    QWidget parent;
    HLTextEditActions actions;
    HLTextEditActionsFabric::instance()->createActions(actions, &parent, state);
    // updateActions runs after createActions, so the enabled flags read below reflect this state.
    HLTextEditActionsFabric::instance()->updateActions(actions, state);
    auto code = [](const QAction *a) {
        return !a ? QLatin1Char('x') : a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    };
    const QString got = QString(code(actions.cut)) + code(actions.copy) + code(actions.del)
            + code(actions.selectAll);
    QCOMPARE(got, expected);
    // Paste is absent exactly when the edit is read-only. It is kept out of the code string
    // because its enabled state follows the clipboard.
    QCOMPARE(actions.paste == nullptr, readOnly);
}

void tst_HLTextEditActionsFabric::pasteFollowsClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    QWidget parent;
    HLTextEditActions actions;
    const HLTextEditState state;
    HLTextEditActionsFabric::instance()->createActions(actions, &parent, state);
    // Cleared after createActions and before updateActions. The following updateActions calls show
    // that Paste tracks the clipboard at the moment they run.
    clipboard->clear();
    HLTextEditActionsFabric::instance()->updateActions(actions, state);
    QVERIFY(!actions.paste->isEnabled());
    clipboard->setText(QStringLiteral("pasted"));
    HLTextEditActionsFabric::instance()->updateActions(actions, state);
    QVERIFY(actions.paste->isEnabled());
    clipboard->clear();
}

void tst_HLTextEditActionsFabric::contextMenuLayout_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("selectionActions");
    QTest::addColumn<QStringList>("items");
    // A separator is listed as "-" and splits the editing actions from Select All.
    QTest::newRow("editable") << false << true << QStringList{"Cu&t",   "&Copy", "&Paste",
                                                              "Delete", "-",     "Select All"};
    QTest::newRow("read only") << true << true << QStringList{"&Copy", "-", "Select All"};
    // Read-only without selection actions offers nothing, so the menu is expected to be empty.
    QTest::newRow("read only, no selection actions") << true << false << QStringList{};
}

void tst_HLTextEditActionsFabric::contextMenuLayout()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, selectionActions);
    QFETCH(QStringList, items);
    QWidget parent;
    HLTextEditActions actions;
    HLTextEditState state;
    state.readOnly = readOnly;
    state.selectionActions = selectionActions;
    QMenu *menu = HLTextEditActionsFabric::instance()->createContextMenu(&parent, actions, state);
    QCOMPARE(menu->parent(), &parent);
    QStringList got;
    for (const QAction *action : menu->actions())
        got.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(got, items);
    // Deleted here, before parent, which would otherwise delete it as a child.
    delete menu;
}

QTEST_MAIN(tst_HLTextEditActionsFabric)
#include "tst_hltexteditactionsfabric.moc"
