#include "tableparamsfixture.h"

#include "tableview/checkboxitemdelegate.h"
#include "tableview/tablecopyaction.h"
#include "tableview/tableparamsview.h"
#include "tableview/tableparamsviewupdater.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class tst_TableParamsView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void appliesColumnParams();
    void lastColumnGetsItsParams();
    void stateCallsBeforeModelDoNothing();
    void reappliedParamsReplaceDelegates();
    void copyActionRetranslates();
    void resetKeepsHeaderWithStateKey();

private:
    QTemporaryDir m_home;
};

void tst_TableParamsView::initTestCase()
{
    QVERIFY(m_home.isValid());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    QCoreApplication::setOrganizationName(QStringLiteral("KaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_tableparamsview"));
}

void tst_TableParamsView::appliesColumnParams()
{
    FixtureModel model;
    model.add(QStringLiteral("a"));
    TableParamsView view;
    view.setParamsModel(&model);
    QCOMPARE(view.model(), &model);
    QCOMPARE(view.columnWidth(0), 120);
    QCOMPARE(view.columnWidth(1), 40);
    QVERIFY(qobject_cast<CheckBoxItemDelegate *>(view.itemDelegateForColumn(1)));
    QCOMPARE(view.itemDelegateForColumn(1)->parent(), &view);
    QVERIFY(!view.itemDelegateForColumn(0));

    // A second model is refused: a view gets its model once.
    FixtureModel other;
    view.setParamsModel(&other);
    QCOMPARE(view.model(), &model);
}

// The fixture's name and flag columns the other way round: the column with
// a delegate and a width of its own is the last one.
class FlagLastModel : public TableParamsModel<FixtureItem>
{
public:
    FlagLastModel()
    {
        appendParam(new FixtureCheckColumn);
        appendParam(new FixtureNameColumn);
        appendParam(new FixtureFlagColumn);
    }
};

void tst_TableParamsView::lastColumnGetsItsParams()
{
    FlagLastModel model;
    TableParamsView view;
    view.setParamsModel(&model);
    QCOMPARE(view.columnWidth(1), 120);
    QCOMPARE(view.columnWidth(2), 40);
    QVERIFY(qobject_cast<CheckBoxItemDelegate *>(view.itemDelegateForColumn(2)));
    QVERIFY(!view.itemDelegateForColumn(1));
    QVERIFY(!view.itemDelegateForColumn(0));
}

void tst_TableParamsView::stateCallsBeforeModelDoNothing()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    TableParamsView view;
    view.saveState(&settings, QStringLiteral("K"));
    view.restoreState(&settings, QStringLiteral("K"));
    view.addCopyAction();
    QVERIFY(settings.allKeys().isEmpty());
    QVERIFY(view.actions().isEmpty());

    FixtureModel model;
    view.setParamsModel(&model);
    view.setColumnWidth(2, 88);
    view.saveState(&settings, QStringLiteral("K"));
    QCOMPARE(settings.value("KColumnCnt").toInt(), 3);
    view.setColumnWidth(2, 30);
    view.restoreState(&settings, QStringLiteral("K"));
    QCOMPARE(view.columnWidth(2), 88);
}

void tst_TableParamsView::reappliedParamsReplaceDelegates()
{
    FixtureModel model;
    TableParamsView view;
    view.setParamsModel(&model);
    for (int i = 0; i < 5; ++i)
        view.updater()->applyParams(0, -1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto delegates = view.findChildren<CheckBoxItemDelegate *>();
    QCOMPARE(delegates.size(), 1);
    QCOMPARE(view.itemDelegateForColumn(1), delegates.first());
}

void tst_TableParamsView::copyActionRetranslates()
{
    FixtureModel model;
    model.add(QStringLiteral("a"));
    model.add(QStringLiteral("b"));
    TableParamsView view;
    view.setParamsModel(&model);
    view.addCopyAction();
    QCOMPARE(view.actions().size(), 1);
    auto *action = qobject_cast<TableCopyAction *>(view.actions().first());
    QVERIFY(action);
    QSignalSpy spy(view.updater(), &TableParamsViewUpdater::languageChanged);
    action->setText(QStringLiteral("stale"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&view, &change);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(action->text(), QStringLiteral("&Copy"));

    view.selectAll();
    QCOMPARE(action->selectionText(), QStringLiteral("a\tNo\t\nb\tNo\t"));
}

void tst_TableParamsView::resetKeepsHeaderWithStateKey()
{
    FixtureModel model;
    model.add(QStringLiteral("a"));
    TableParamsView view;
    view.setParamsModel(&model);
    view.updater()->setStateKey(QStringLiteral("HLUiState/Test"), QStringLiteral("Tbl"));
    view.setColumnWidth(0, 201);
    model.replaceAll({QStringLiteral("x"), QStringLiteral("y")});
    QCOMPARE(view.columnWidth(0), 201);
    QSettings settings;
    QCOMPARE(settings.value("HLUiState/Test/TblColumnCnt").toInt(), 3);
}

QTEST_MAIN(tst_TableParamsView)
#include "tst_tableparamsview.moc"
