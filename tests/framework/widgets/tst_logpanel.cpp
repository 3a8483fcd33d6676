/*
 * Builds a fresh LogPanel in each test and feeds it records through the shared Log instance.
 * Results are read back from the panel's table view, its model, its actions and its menus. Actions
 * are looked up by their visible text among the panel's children, so these tests also fix those
 * English texts. Tests that need row heights, scrolling or paint events show the panel and wait
 * for it to be exposed. Some tests clear the panel's model before logging, so that their counts
 * start from zero.
 */
#include "framework/widgets/logpanel.h"

#include "measurement/core/log.h"
#include "measurement/core/logmodel.h"
#include "tests/controls/shownastext.h"
#include "tests/peers/peerwait.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

using namespace TkMeas;

class tst_LogPanel : public QObject
{
    Q_OBJECT

private slots:
    void texts();
    void levelActionFilters();
    void rowsCarryLevelColour();
    void clearAction();
    void followsNewRecordsOnlyAtBottom();
    void levelCheckedAtStart();
    void selectAllSelectsEveryRow();
    void newRowsTakeTheirTextsHeight();
    void viewSetUp();
    void resizeActionRecomputesEveryRow();
    void contextMenuAtThePoint();
    void languageChangeRetranslates();
    void tipShowsTheMessageAsItStands();
};

namespace {

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    // Returning false lets each paint event still reach the watched widget.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Returns the first child action whose text matches exactly, or null. Some callers dereference the
// result directly, so a renamed action crashes those tests instead of failing them.
QAction *actionWithText(const QWidget &panel, const QString &text)
{
    // findChildren searches recursively, so actions inside the level submenu are found too.
    const QList<QAction *> actions = panel.findChildren<QAction *>();
    for (QAction *act : actions) {
        if (act->text() == text)
            return act;
    }
    return nullptr;
}

} // namespace

void tst_LogPanel::texts()
{
    LogPanel panel;
    QCOMPARE(panel.windowTitle(), QStringLiteral("Log"));
    for (const char *text :
         {"Clear", "Select All", "Recalculate rows size", "Critical Errors", "Warnings", "Debug 3"})
        QVERIFY2(actionWithText(panel, QLatin1String(text)), text);
    const QList<QMenu *> menus = panel.findChildren<QMenu *>();
    QVERIFY(std::any_of(menus.cbegin(), menus.cend(),
                        [](QMenu *m) { return m->title() == QLatin1String("Show log level"); }));
}

void tst_LogPanel::levelActionFilters()
{
    LogPanel panel;
    Log::instance()->error(QStringLiteral("e"),
                           TkError(-1, QStringLiteral("x"), QStringLiteral("t")));
    Log::instance()->info(QStringLiteral("i"));
    // Rows are counted through the view's model, which is where the level filter shows.
    QCOMPARE(panel.view()->model()->rowCount(), 2);

    QAction *warnings = actionWithText(panel, QStringLiteral("Warnings"));
    QVERIFY(warnings);
    warnings->trigger();
    // The Warnings action sets level number 3. At that level the error record stays and the info
    // record is hidden.
    QCOMPARE(panel.model()->logLevel().number(), 3);
    QCOMPARE(panel.view()->model()->rowCount(), 1);
    QVERIFY(warnings->isChecked());

    // Debug 3 shows both records again.
    actionWithText(panel, QStringLiteral("Debug 3"))->trigger();
    QCOMPARE(panel.view()->model()->rowCount(), 2);
}

void tst_LogPanel::rowsCarryLevelColour()
{
    LogPanel panel;
    Log::instance()->report(1, QStringLiteral("critical"));
    Log::instance()->report(9, QStringLiteral("unregistered"));
    const QAbstractItemModel *shown = panel.view()->model();
    QCOMPARE(shown->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkRed));
    // Level 9 has no registered colour, so its row has no foreground value at all, not even a
    // default colour.
    QVERIFY(!shown->index(1, 0).data(Qt::ForegroundRole).isValid());
}

void tst_LogPanel::clearAction()
{
    LogPanel panel;
    Log::instance()->info(QStringLiteral("i"));
    actionWithText(panel, QStringLiteral("Clear"))->trigger();
    QCOMPARE(panel.view()->model()->rowCount(), 0);
    // Clear empties the panel's model itself, not only the rows the view shows.
    QCOMPARE(panel.model()->recordCount(), 0);
}

void tst_LogPanel::followsNewRecordsOnlyAtBottom()
{
    LogPanel panel;
    panel.resize(400, 200);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QScrollBar *bar = panel.view()->verticalScrollBar();
    for (int i = 0; i < 60; ++i)
        Log::instance()->info(QStringLiteral("line %1").arg(i));
    // Sixty records overflow a 200 px panel. The view follows them to the bottom, possibly after
    // some delay, hence the polling.
    QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 0 && bar->value() == bar->maximum(), 5000);

    bar->setValue(0);
    for (int i = 0; i < 10; ++i)
        Log::instance()->info(QStringLiteral("more %1").arg(i));
    QVERIFY(PeerWait::runDue(50));
    // Scrolled to the top, the view stays there while new records arrive.
    QCOMPARE(bar->value(), 0);

    bar->setValue(bar->maximum());
    Log::instance()->info(QStringLiteral("last"));
    // Back at the bottom, the view follows new records again.
    QTRY_COMPARE_WITH_TIMEOUT(bar->value(), bar->maximum(), 5000);
}

// The level the model shows is the checked one from the start, and only it.
void tst_LogPanel::levelCheckedAtStart()
{
    LogPanel panel;
    const QString shown = panel.model()->logLevel().name();
    QStringList checked;
    for (const int number : Log::instance()->levels()) {
        QAction *action = actionWithText(panel, Log::instance()->levelInfo(number).name());
        QVERIFY(action);
        QVERIFY(action->isCheckable());
        if (action->isChecked())
            checked << action->text();
    }
    // Exactly one level action is checked, and it is the model's current level.
    QCOMPARE(checked, QStringList{shown});
}

void tst_LogPanel::selectAllSelectsEveryRow()
{
    LogPanel panel;
    panel.model()->clear();
    for (int i = 0; i < 3; ++i)
        Log::instance()->info(QStringLiteral("row %1").arg(i));
    QCOMPARE(panel.view()->model()->rowCount(), 3);
    actionWithText(panel, QStringLiteral("Select All"))->trigger();
    // Select All selects whole rows, one for each record.
    QCOMPARE(panel.view()->selectionModel()->selectedRows().size(), 3);
}

// Each record as it comes gets the height of all its lines, the last one too.
void tst_LogPanel::newRowsTakeTheirTextsHeight()
{
    LogPanel panel;
    panel.resize(600, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.model()->clear();
    QTableView *view = panel.view();
    // Heights are compared in multiples of the font's line spacing.
    const int line = view->fontMetrics().lineSpacing();
    const auto lines = [](int count) {
        QStringList out;
        for (int i = 1; i <= count; ++i)
            out << QStringLiteral("line %1").arg(i);
        return out.join(QLatin1Char('\n'));
    };
    const auto heights = [view, line] {
        QStringList out;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            out << QString::number(view->rowHeight(row));
        // Lists every row's height for the failure message.
        return (out.join(QLatin1Char(' ')) + QStringLiteral(" px, a line %1 px").arg(line))
                .toLocal8Bit();
    };
    Log::instance()->info(QStringLiteral("one line"));
    Log::instance()->info(lines(6));
    QCOMPARE(view->model()->rowCount(), 2);
    // The six-line record is at least six lines tall as soon as it arrives.
    QVERIFY2(view->rowHeight(1) >= 6 * line, heights().constData());
    Log::instance()->info(lines(9));
    QCOMPARE(view->model()->rowCount(), 3);
    QVERIFY2(view->rowHeight(2) >= 9 * line, heights().constData());
    // The one-line row stays short, so heights are set per row, not shared by all rows.
    QVERIFY2(view->rowHeight(0) < 6 * line, heights().constData());
}

// The dock is found again by its name when the window's layout is restored;
// a click takes the whole record, long texts wrap and the text column takes
// the rest of the width.
void tst_LogPanel::viewSetUp()
{
    LogPanel panel;
    QCOMPARE(panel.objectName(), QStringLiteral("LogPanel"));
    QTableView *view = panel.view();
    // The table view is the dock's content widget.
    QCOMPARE(panel.widget(), view);
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view->contextMenuPolicy(), Qt::CustomContextMenu);
    QVERIFY(view->wordWrap());
    QVERIFY(view->verticalHeader()->isHidden());
    QVERIFY(view->horizontalHeader()->stretchLastSection());
    // The shown model is the panel's own, row for row.
    panel.model()->clear();
    Log::instance()->info(QStringLiteral("one"));
    Log::instance()->info(QStringLiteral("two"));
    QCOMPARE(view->model()->rowCount(), panel.model()->rowCount());
    QCOMPARE(view->model()->columnCount(), panel.model()->columnCount());
    for (int row = 0; row < 2; ++row) {
        // The two models are compared cell by cell, which shows the view's model adds no rows or
        // columns of its own.
        for (int column = 0; column < panel.model()->columnCount(); ++column)
            QCOMPARE(view->model()->index(row, column).data(),
                     panel.model()->index(row, column).data());
    }
}

// "Recalculate rows size" gives every row the height of its text again, the
// first and the last as well, and repaints the rows.
void tst_LogPanel::resizeActionRecomputesEveryRow()
{
    LogPanel panel;
    panel.resize(600, 400);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.model()->clear();
    QTableView *view = panel.view();
    const int line = view->fontMetrics().lineSpacing();
    for (int i = 0; i < 3; ++i)
        Log::instance()->info(QStringLiteral("a\nb\nc\nd"));
    QCOMPARE(view->model()->rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        view->setRowHeight(row, 2);
    QAction *resize = actionWithText(panel, QStringLiteral("Recalculate rows size"));
    QVERIFY(resize);
    PaintCounter paints;
    // The filter is installed just before the trigger, so the paints it counts come after the
    // action.
    view->viewport()->installEventFilter(&paints);
    resize->trigger();
    for (int row = 0; row < 3; ++row)
        QVERIFY2(view->rowHeight(row) >= 4 * line,
                 qPrintable(QStringLiteral("row %1: %2 px, a line %3 px")
                                    .arg(row)
                                    .arg(view->rowHeight(row))
                                    .arg(line)));
    QTRY_VERIFY_WITH_TIMEOUT(paints.count > 0, 5000);
}

// The menu opens where the view was clicked, with its actions in order and
// the level menu last.
void tst_LogPanel::contextMenuAtThePoint()
{
    LogPanel panel;
    panel.resize(400, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QTableView *view = panel.view();
    const QPoint at(30, 40);
    // Emits the signal a right-click would, at a known viewport point.
    emit view->customContextMenuRequested(at);
    QMenu *menu = nullptr;
    // The popup may open asynchronously, so the test polls for it.
    QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())),
                             5000);
    // The menu opens at the clicked viewport point, mapped to global coordinates.
    QCOMPARE(menu->pos(), view->viewport()->mapToGlobal(at));
    QStringList texts;
    for (const QAction *act : menu->actions())
        texts << (act->isSeparator() ? QStringLiteral("-") : act->text());
    QCOMPARE(texts,
             (QStringList{"Clear", "Select All", "Recalculate rows size", "-", "Show log level"}));
    QVERIFY(menu->actions().last()->menu());
    // The level submenu has one entry per registered level.
    QCOMPARE(menu->actions().last()->menu()->actions().size(), Log::instance()->levels().size());
    // Closes the popup so it does not outlive the panel.
    menu->close();
}

// A language change sets every text again.
void tst_LogPanel::languageChangeRetranslates()
{
    LogPanel panel;
    QMenu *levels = nullptr;
    for (QMenu *menu : panel.findChildren<QMenu *>()) {
        if (menu->title() == QLatin1String("Show log level"))
            levels = menu;
    }
    QVERIFY(levels);
    QList<QAction *> actions;
    for (QAction *act : panel.findChildren<QAction *>()) {
        // Actions without text, such as separators, are skipped.
        if (!act->text().isEmpty())
            actions << act;
    }
    // At least Clear, Select All, Recalculate rows size and the three shown levels, or one per
    // registered level if that is more.
    QVERIFY(actions.size() >= 4 + Log::instance()->levels().size());
    QStringList before;
    for (QAction *act : qAsConst(actions)) {
        before << act->text();
        // Overwrites each text, so that only a retranslation can bring the original back.
        act->setText(QStringLiteral("stale"));
    }
    panel.setWindowTitle(QStringLiteral("stale"));
    levels->setTitle(QStringLiteral("stale"));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&panel, &change);
    QCOMPARE(panel.windowTitle(), QStringLiteral("Log"));
    QCOMPARE(levels->title(), QStringLiteral("Show log level"));
    QStringList after;
    for (QAction *act : qAsConst(actions))
        after << act->text();
    QCOMPARE(after, before);
}

// A message that names a device as it came reads in its tip as it stands.
void tst_LogPanel::tipShowsTheMessageAsItStands()
{
    LogPanel panel;
    auto *view = panel.findChild<QTableView *>();
    QVERIFY(view);
    // The message holds tags. Passed through shownAsText, the tip must equal the message, and the
    // display role holds the message unchanged.
    const QString text = QStringLiteral("new device PXIN (<b>P-101</b>)");
    Log::instance()->info(text);
    QTRY_VERIFY(view->model()->rowCount() > 0);
    const QModelIndex cell
            = view->model()->index(view->model()->rowCount() - 1, LogModel::TextColumn);
    QCOMPARE(shownAsText(cell.data(Qt::ToolTipRole).toString()), text);
    QCOMPARE(cell.data(Qt::DisplayRole).toString(), text);
}

QTEST_MAIN(tst_LogPanel)
#include "tst_logpanel.moc"
