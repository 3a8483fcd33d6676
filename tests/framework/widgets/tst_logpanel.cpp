#include "framework/widgets/logpanel.h"

#include "measurement/core/log.h"
#include "measurement/core/logmodel.h"
#include "tests/peers/peerwait.h"

#include <QAction>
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
};

namespace {

QAction *actionWithText(const QWidget &panel, const QString &text)
{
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
    QCOMPARE(panel.view()->model()->rowCount(), 2);

    QAction *warnings = actionWithText(panel, QStringLiteral("Warnings"));
    QVERIFY(warnings);
    warnings->trigger();
    QCOMPARE(panel.model()->logLevel().number(), 3);
    QCOMPARE(panel.view()->model()->rowCount(), 1);
    QVERIFY(warnings->isChecked());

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
    QVERIFY(!shown->index(1, 0).data(Qt::ForegroundRole).isValid());
}

void tst_LogPanel::clearAction()
{
    LogPanel panel;
    Log::instance()->info(QStringLiteral("i"));
    actionWithText(panel, QStringLiteral("Clear"))->trigger();
    QCOMPARE(panel.view()->model()->rowCount(), 0);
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
    QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 0 && bar->value() == bar->maximum(), 5000);

    bar->setValue(0);
    for (int i = 0; i < 10; ++i)
        Log::instance()->info(QStringLiteral("more %1").arg(i));
    QVERIFY(PeerWait::runDue(50));
    QCOMPARE(bar->value(), 0);

    bar->setValue(bar->maximum());
    Log::instance()->info(QStringLiteral("last"));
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
        return (out.join(QLatin1Char(' ')) + QStringLiteral(" px, a line %1 px").arg(line))
                .toLocal8Bit();
    };
    Log::instance()->info(QStringLiteral("one line"));
    Log::instance()->info(lines(6));
    QCOMPARE(view->model()->rowCount(), 2);
    QVERIFY2(view->rowHeight(1) >= 6 * line, heights().constData());
    Log::instance()->info(lines(9));
    QCOMPARE(view->model()->rowCount(), 3);
    QVERIFY2(view->rowHeight(2) >= 9 * line, heights().constData());
    QVERIFY2(view->rowHeight(0) < 6 * line, heights().constData());
}

QTEST_MAIN(tst_LogPanel)
#include "tst_logpanel.moc"
