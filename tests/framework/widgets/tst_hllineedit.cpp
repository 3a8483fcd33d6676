/*
 * Tests the line edit and its text-change tracker. Key presses and direct tracker calls are
 * watched through a QSignalSpy on textChanged, whose HLTextChangeInfo carries the text and the old
 * and new cursor positions. The context-menu tests send a QContextMenuEvent and find the QMenu the
 * edit makes as its child. They then compare the entry texts and enabled states against data rows.
 * The system clipboard is cleared first wherever its content affects the result, since it decides
 * whether Paste is enabled and what Paste inserts. Widgets are shown and awaited as exposed before
 * key events are sent.
 */
#include "framework/widgets/hllineedit.h"
#include "framework/widgets/hltextchangetracker.h"
#include "tests/peers/peerwait.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

class tst_HLLineEdit : public QObject
{
    Q_OBJECT

private slots:
    void typingReportsAtOnce();
    void changeWithoutCursorMoveReportsLater();
    void sameTextReportsNothing();
    void contextMenu_data();
    void contextMenu();
    void undoRedoKeptAway();
    void menuActionsDoTheirWork();
};

void tst_HLLineEdit::typingReportsAtOnce()
{
    HLLineEdit edit;
    edit.setText(QStringLiteral("ab"));
    edit.setCursorPosition(1);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QSignalSpy spy(edit.tracker(), &HLTextChangeTracker::textChanged);
    // With the cursor at 1 in "ab", typing X inserts at 1 and moves the cursor, giving "axb" with
    // positions 1 to 2. Because the cursor moved together with the text, the report is expected at
    // once and not from the timer.
    QTest::keyClick(&edit, Qt::Key_X);
    QCOMPARE(spy.count(), 1);
    const auto info = spy.first().at(0).value<HLTextChangeInfo>();
    QCOMPARE(info.text, QStringLiteral("axb"));
    QCOMPARE(info.oldPos, 1);
    QCOMPARE(info.newPos, 2);
    // For a plain keystroke, firstText is expected empty.
    QVERIFY(info.firstText.isEmpty());
    // No second report from the timer.
    QVERIFY(PeerWait::runDue(20));
    QCOMPARE(spy.count(), 1);
}

void tst_HLLineEdit::changeWithoutCursorMoveReportsLater()
{
    HLTextChangeTracker tracker;
    QSignalSpy spy(&tracker, &HLTextChangeTracker::textChanged);
    // A position change alone reports nothing, even when the text it follows has not come yet.
    tracker.onWidgetPosChanged(0, 4);
    QCOMPARE(spy.count(), 0);
    // A text change that follows no cursor move is held back rather than reported. QTRY_COMPARE
    // then polls for up to a second until the delayed report arrives.
    tracker.onWidgetTextChanged(QStringLiteral("text"));
    QCOMPARE(spy.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 1000);
    const auto info = spy.first().at(0).value<HLTextChangeInfo>();
    QCOMPARE(info.text, QStringLiteral("text"));
    // The earlier move from 0 to 4 is not part of this report, so old and new positions are both
    // 4.
    QCOMPARE(info.oldPos, 4);
    QCOMPARE(info.newPos, 4);
}

void tst_HLLineEdit::sameTextReportsNothing()
{
    HLTextChangeTracker tracker;
    QSignalSpy spy(&tracker, &HLTextChangeTracker::textChanged);
    tracker.onWidgetTextChanged(QStringLiteral("a"));
    // Text "a" followed by the cursor move from 0 to 1 is reported at once, once.
    tracker.onWidgetPosChanged(0, 1);
    QCOMPARE(spy.count(), 1);
    // The same text again produces no report, not even after the delay has run.
    tracker.onWidgetTextChanged(QStringLiteral("a"));
    QVERIFY(PeerWait::runDue(20));
    QCOMPARE(spy.count(), 1);
}

void tst_HLLineEdit::contextMenu_data()
{
    // Separators appear as "" in entries because a separator action has empty text.
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("enabled");
    // Each row lists all entries in menu order, then the subset expected enabled. Paste is never
    // enabled, because the clipboard is cleared.
    QTest::newRow("editable, selected")
            << false << false << QStringLiteral("abc") << true
            << QStringList{"Cu&t", "&Copy", "&Paste", "Delete", "", "Select All"}
            << QStringList{"Cu&t", "&Copy", "Delete"};
    // Read-only drops Cut, Paste and Delete. Copy is disabled because nothing is selected.
    QTest::newRow("read-only") << true << false << QStringLiteral("abc") << false
                               << QStringList{"&Copy", "", "Select All"}
                               << QStringList{"Select All"};
    // Password mode keeps Copy disabled even with the whole text selected, while Cut and Delete
    // stay enabled.
    QTest::newRow("masked") << false << true << QStringLiteral("secret") << true
                            << QStringList{"Cu&t", "&Copy", "&Paste", "Delete", "", "Select All"}
                            << QStringList{"Cu&t", "Delete"};
    // With empty text, every entry is expected disabled, including Select All.
    QTest::newRow("empty text") << false << false << QString() << false
                                << QStringList{"Cu&t",   "&Copy", "&Paste",
                                               "Delete", "",      "Select All"}
                                << QStringList();
}

void tst_HLLineEdit::contextMenu()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, masked);
    QFETCH(QString, text);
    QFETCH(bool, selectAll);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, enabled);
    // Cleared so that Paste is expected disabled in every row.
    QGuiApplication::clipboard()->clear();
    HLLineEdit edit;
    edit.setText(text);
    edit.setReadOnly(readOnly);
    if (masked)
        edit.setEchoMode(QLineEdit::Password);
    if (selectAll)
        edit.selectAll();
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // The event is sent directly instead of using a mouse click, with both local and global
    // positions given.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(&edit, &event);
    // The menu is looked up as a child of the edit, so the test relies on the menu being parented
    // there.
    auto *menu = edit.findChild<QMenu *>();
    QVERIFY(menu);
    QStringList shown;
    QStringList active;
    for (QAction *action : menu->actions()) {
        shown << action->text();
        if (!action->isSeparator() && action->isEnabled())
            active << action->text();
    }
    QCOMPARE(shown, entries);
    QCOMPARE(active, enabled);
    // Closed so the menu does not stay open past this row.
    menu->close();
}

void tst_HLLineEdit::undoRedoKeptAway()
{
    HLLineEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    QTest::keySequence(&edit, QKeySequence::Undo);
    // After typing "abc", the test expects Undo and Redo shortcuts to leave the text unchanged.
    QCOMPARE(edit.text(), QStringLiteral("abc"));
    QTest::keySequence(&edit, QKeySequence::Redo);
    QCOMPARE(edit.text(), QStringLiteral("abc"));
}

// Each entry of the edit's own menu does what it says, on this edit.
void tst_HLLineEdit::menuActionsDoTheirWork()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    HLLineEdit edit;
    edit.setText(QStringLiteral("hello world"));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // Opens a fresh menu and triggers its entry of that text.
    const auto trigger = [&edit](const QString &text) {
        // Menus left over from earlier calls are deleted first, so that findChild returns the menu
        // opened by this call.
        for (QMenu *old : edit.findChildren<QMenu *>())
            delete old;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                edit.mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(&edit, &event);
        auto *menu = edit.findChild<QMenu *>();
        QAction *found = nullptr;
        // A missing menu is walked as an empty list, so the lambda returns false instead of
        // dereferencing null.
        for (QAction *action : menu ? menu->actions() : QList<QAction *>()) {
            if (action->text() == text)
                found = action;
        }
        if (!found)
            return false;
        found->trigger();
        menu->close();
        return true;
    };
    // Selects "world", which starts at index 6 of "hello world" and is 5 characters long.
    edit.setSelection(6, 5);
    QVERIFY(trigger(QStringLiteral("&Copy")));
    QCOMPARE(clipboard->text(), QStringLiteral("world"));
    QCOMPARE(edit.text(), QStringLiteral("hello world"));
    edit.setSelection(0, 5);
    QVERIFY(trigger(QStringLiteral("Cu&t")));
    QCOMPARE(edit.text(), QStringLiteral(" world"));
    QCOMPARE(clipboard->text(), QStringLiteral("hello"));
    // A one-character clipboard with the cursor at the end makes Paste append, giving " world!".
    clipboard->setText(QStringLiteral("!"));
    edit.setCursorPosition(edit.text().size());
    QVERIFY(trigger(QStringLiteral("&Paste")));
    QCOMPARE(edit.text(), QStringLiteral(" world!"));
    edit.setSelection(0, 1);
    // Delete removes the selected leading blank without writing the clipboard, which still holds
    // "!".
    QVERIFY(trigger(QStringLiteral("Delete")));
    QCOMPARE(edit.text(), QStringLiteral("world!"));
    QCOMPARE(clipboard->text(), QStringLiteral("!"));
    edit.deselect();
    QVERIFY(trigger(QStringLiteral("Select All")));
    QCOMPARE(edit.selectedText(), QStringLiteral("world!"));
    // Leaves the clipboard empty for the tests after this one.
    clipboard->clear();
}

QTEST_MAIN(tst_HLLineEdit)
#include "tst_hllineedit.moc"
