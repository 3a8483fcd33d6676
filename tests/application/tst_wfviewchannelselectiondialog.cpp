/*
 * Tests the dialog in which the user ticks which waveform channels to show. moduleChannels builds
 * the offered channels as WfViewChannelInfo objects without a poll task. The dialog shows them
 * through a WfViewChannelSelectionModel with an editable tick column and read-only module and
 * channel columns, and the tests set ticks with tick and read them with ticked. Ticks, the dialog
 * size and the column widths outlive a dialog, so init clears the stored UI state, and several
 * tests open a second dialog after the first is gone to see what was kept. Translations are
 * registered once, and cleanup returns to English because one test changes the language and the
 * font to check column widths.
 */
#include "tests/application/wfviewfixture.h"

#include "application/wfviewchannelinfo.h"
#include "application/wfviewchannelselectiondialog.h"
#include "application/wfviewchannelselectionmodel.h"
#include "controls/translationswitch.h"
#include "framework/uistate/hluistatesettings.h"
#include "measurement/module/kamoduletypes.h"
#include "tableview/tableparamsview.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

using namespace TkMeas;
using ChannelList = QList<QSharedPointer<WfViewChannelInfo>>;

namespace {

// The channels of one module as its view offers them (no poll task here).
ChannelList moduleChannels(const QString &instance, int count,
                           const QString &namePrefix = QStringLiteral("Bearing"))
{
    // Every channel of one call shares one reference and one configuration. A later call with the
    // same instance and prefix gives equal module and channel names, and that is what lets a later
    // dialog find the ticks of an earlier one.
    const KaModuleTypeInfo *type = Tessal_ACIN_TypeInfo::defaultType();
    const auto ref = KaColumnFixture::netSvcRef(type, instance);
    const auto cfg = WfViewFixture::config(type, count, namePrefix);
    ChannelList channels;
    for (int ch = 0; ch < count; ++ch)
        channels << QSharedPointer<WfViewChannelInfo>::create(ref, nullptr, cfg, ch);
    return channels;
}

// Any check state other than Qt::Checked counts as not ticked.
bool ticked(const WfViewChannelSelectionModel *model, int row)
{
    return model->index(row, WfViewChannelSelectionModel::ChEn).data(Qt::CheckStateRole).toInt()
            == Qt::Checked;
}

// The tick goes through setData with the check state role, so the model raises selectionChanged
// and dataChanged, and the spies in the tests count them.
void tick(WfViewChannelSelectionModel *model, int row, bool on)
{
    model->setData(model->index(row, WfViewChannelSelectionModel::ChEn),
                   on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

// The rows the notices span, one entry per notice, each one row that takes
// in the tick's column; a notice of several rows or without the tick fails.
QList<int> noticedRows(QSignalSpy &spy)
{
    QList<int> rows;
    for (const QList<QVariant> &notice : qAsConst(spy)) {
        const QModelIndex from = notice.at(0).toModelIndex();
        const QModelIndex to = notice.at(1).toModelIndex();
        const bool tickIn = from.column() <= WfViewChannelSelectionModel::ChEn
                && to.column() >= WfViewChannelSelectionModel::ChEn;
        // A notice that spans several rows or misses the tick column becomes -1, so a comparison
        // with the expected rows fails instead of passing quietly; a notice from (2, 0) to (2, 2)
        // gives 2.
        rows << (from.row() == to.row() && tickIn ? from.row() : -1);
    }
    // The spy is cleared so that the next call sees only notices raised after this one.
    spy.clear();
    return rows;
}

} // namespace

class tst_WfViewChannelSelectionDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rowsAndHeaders();
    void okFollowsTheTicks();
    void ticksAreKeptAlsoOnCancel();
    void ticksFollowModuleAndChannelName_data();
    void ticksFollowModuleAndChannelName();
    void sizeAndLayoutAreKept();
    void longModuleNamesShowWhole_data();
    void longModuleNamesShowWhole();
};

void tst_WfViewChannelSelectionDialog::initTestCase()
{
    // Test mode points QStandardPaths at test locations, so the stored dialog state stays out of
    // the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    // Stored settings are located by the organization and application names.
    QCoreApplication::setOrganizationName(QStringLiteral("KaViewTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_wfviewchannelselectiondialog"));
    // The catalogues as the program installs them; English until a test
    // chooses another language.
    TranslationSwitch *languages = TranslationSwitch::instance();
    languages->setTranslationsDir(QStringLiteral("translations"));
    for (const char *catalogue : {"tkmeashl", "tkmeas", "qtableviewhelpers", "kaview"})
        languages->addTranslation(QString::fromLatin1(catalogue));
}

void tst_WfViewChannelSelectionDialog::cleanup()
{
    // longModuleNamesShowWhole switches the language, and this keeps the English title and header
    // checks of later tests valid.
    TranslationSwitch::instance()->setLanguage(QStringLiteral("en"));
}

void tst_WfViewChannelSelectionDialog::init()
{
    // Clears the stored UI state, so ticks, sizes and widths kept by an earlier test cannot leak
    // into this one.
    HLUiStateSettings::instance()->remove(QString());
}

void tst_WfViewChannelSelectionDialog::rowsAndHeaders()
{
    // Two channels of "pump" and then one of "fan" give rows 0, 1 and 2 in that order, so row 2 is
    // the fan's channel.
    const ChannelList channels
            = moduleChannels(QStringLiteral("pump"), 2) + moduleChannels(QStringLiteral("fan"), 1);
    WfViewChannelSelectionDialog dialog(nullptr, channels);
    QCOMPARE(dialog.objectName(), QStringLiteral("WfViewChannelSelectionDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Waveform Channels Selection"));
    const QAbstractItemModel *model = dialog.channelsView()->model();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->columnCount(), 3);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("En"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Module"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Channel"));
    QCOMPARE(KaColumnFixture::text(model, 0, 2), QStringLiteral("Bearing 1"));
    QCOMPARE(KaColumnFixture::text(model, 2, 1), channels.at(2)->moduleName());
    QVERIFY(KaColumnFixture::text(model, 2, 1).contains(QStringLiteral("fan")));
    // Only the tick is editable.
    QVERIFY(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsEditable));
    // The preset width, or wider where the names need it.
    QVERIFY(dialog.channelsView()->columnWidth(1) >= 250);
}

void tst_WfViewChannelSelectionDialog::okFollowsTheTicks()
{
    const ChannelList channels = moduleChannels(QStringLiteral("pump"), 3);
    WfViewChannelSelectionDialog dialog(nullptr, channels);
    WfViewChannelSelectionModel *model = dialog.model();
    // QAbstractItemModelTester checks the model's indexes and signals against Qt's model rules for
    // the whole test and reports any breach through QtTest.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(model, &WfViewChannelSelectionModel::selectionChanged);
    // The view repaints a tick only where the model says it changed.
    QSignalSpy repaint(model, &QAbstractItemModel::dataChanged);
    QVERIFY(!ticked(model, 0));
    // OK stays disabled as long as no channel is ticked.
    QVERIFY(!dialog.okButton()->isEnabled());

    tick(model, 2, true);
    QVERIFY(dialog.okButton()->isEnabled());
    // Pointers are compared, so selectedChannels hands back the info objects that were passed in.
    QCOMPARE(dialog.selectedChannels(), ChannelList{channels.at(2)});
    QCOMPARE(changed.size(), 1);
    QVERIFY(noticedRows(repaint).contains(2));

    // Clear unticks only row 2: one selectionChanged, and one repaint notice for that row.
    dialog.clearButton()->click();
    QVERIFY(!dialog.okButton()->isEnabled());
    QCOMPARE(model->checkedCount(), 0);
    QCOMPARE(changed.size(), 2);
    // The row that was ticked, and none that was not.
    QCOMPARE(noticedRows(repaint), QList<int>{2});

    // One report per row that changed, and the rows in their order.
    tick(model, 1, true);
    // Row 1 is already ticked, so select all changes only rows 0 and 2, which gives two
    // selectionChanged and two single-row notices in row order.
    changed.clear();
    repaint.clear();
    dialog.selectAllButton()->click();
    QCOMPARE(changed.size(), 2);
    QCOMPARE(noticedRows(repaint), (QList<int>{0, 2}));
    QCOMPARE(dialog.selectedChannels(), channels);
    QVERIFY(dialog.okButton()->isEnabled());
    // Nothing to change, nothing to repaint.
    dialog.selectAllButton()->click();
    QCOMPARE(changed.size(), 2);
    QVERIFY(noticedRows(repaint).isEmpty());
}

void tst_WfViewChannelSelectionDialog::ticksAreKeptAlsoOnCancel()
{
    // The second dialog is built from a fresh channel list, so it can find the ticks only in what
    // the first dialog stored, even though that dialog was rejected.
    const ChannelList channels = moduleChannels(QStringLiteral("pump"), 3);
    {
        WfViewChannelSelectionDialog dialog(nullptr, channels);
        tick(dialog.model(), 0, true);
        tick(dialog.model(), 2, true);
        dialog.show();
        dialog.reject();
    }
    // The info objects are new and only their names are equal, so the ticks are matched by name
    // and not by object.
    WfViewChannelSelectionDialog again(nullptr, moduleChannels(QStringLiteral("pump"), 3));
    QVERIFY(ticked(again.model(), 0));
    QVERIFY(!ticked(again.model(), 1));
    QVERIFY(ticked(again.model(), 2));
    QVERIFY(again.okButton()->isEnabled());
}

void tst_WfViewChannelSelectionDialog::ticksFollowModuleAndChannelName_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("namePrefix");
    QTest::addColumn<bool>("found");
    // found says whether the second dialog sees the tick that the first one put on row 1 of two
    // pump channels with the prefix Bearing.
    QTest::newRow("same module and name") << "pump"
                                          << "Bearing" << true;
    QTest::newRow("channel renamed") << "pump"
                                     << "Shaft" << false;
    QTest::newRow("other module") << "fan"
                                  << "Bearing" << false;
}

void tst_WfViewChannelSelectionDialog::ticksFollowModuleAndChannelName()
{
    QFETCH(QString, instance);
    QFETCH(QString, namePrefix);
    QFETCH(bool, found);
    {
        WfViewChannelSelectionDialog dialog(nullptr, moduleChannels(QStringLiteral("pump"), 2));
        tick(dialog.model(), 1, true);
    }
    WfViewChannelSelectionDialog dialog(nullptr, moduleChannels(instance, 2, namePrefix));
    // Only the same module name with the same channel name finds the stored tick; a renamed
    // channel or another instance starts unticked.
    QCOMPARE(ticked(dialog.model(), 1), found);
    QVERIFY(!ticked(dialog.model(), 0));
    // A row that is not offered keeps its stored tick.
    {
        // This dialog offers only the boiler's channel, and the pump's stored tick must survive
        // it.
        WfViewChannelSelectionDialog other(nullptr, moduleChannels(QStringLiteral("boiler"), 1));
    }
    WfViewChannelSelectionDialog last(nullptr, moduleChannels(QStringLiteral("pump"), 2));
    QVERIFY(ticked(last.model(), 1));
}

void tst_WfViewChannelSelectionDialog::sizeAndLayoutAreKept()
{
    {
        WfViewChannelSelectionDialog dialog(nullptr, moduleChannels(QStringLiteral("pump"), 2));
        // 600 by 500 is the size with nothing stored.
        QCOMPARE(dialog.size(), QSize(600, 500));
        dialog.resize(720, 410);
        dialog.channelsView()->setColumnWidth(1, 300);
    }
    WfViewChannelSelectionDialog dialog(nullptr, moduleChannels(QStringLiteral("pump"), 2));
    // The size and the module column's width come back as the first dialog left them.
    QCOMPARE(dialog.size(), QSize(720, 410));
    QCOMPARE(dialog.channelsView()->columnWidth(1), 300);
}

void tst_WfViewChannelSelectionDialog::longModuleNamesShowWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("storedWidth");
    // Four rows, English and Russian at 9 and 12 pt each, with nothing stored; the last row first
    // stores a narrow width of 120 px.
    for (const char *language : {"en", "ru"}) {
        for (int pt : {9, 12})
            QTest::addRow("%s %d pt", language, pt) << language << pt << 0;
    }
    // Kept from a time when the column was narrower.
    QTest::newRow("ru 12 pt, stored narrow") << "ru" << 12 << 120;
}

void tst_WfViewChannelSelectionDialog::longModuleNamesShowWhole()
{
    QFETCH(QString, language);
    QFETCH(int, pointSize);
    QFETCH(int, storedWidth);
    // Russian texts and the larger font widen the headers and names that the columns must fit.
    TranslationSwitch::instance()->setLanguage(language);
    const QFont saved = QApplication::font();
    // QVERIFY returns early on failure, and the scope guard still puts the application font back
    // for the later rows.
    const auto restoreFont = qScopeGuard([&saved] { QApplication::setFont(saved); });
    QFont font = saved;
    font.setPointSize(pointSize);
    QApplication::setFont(font);
    const ChannelList channels = moduleChannels(QStringLiteral("tessal-acin-0123"), 2)
            + moduleChannels(QStringLiteral("pump"), 1);
    // The long instance gives the widest module name, the one the final check measures.
    QCOMPARE(channels.first()->moduleName(),
             QStringLiteral("Tessal-ACIN-4C128-B (tessal-acin-0123)"));
    // A first dialog stores the narrow width, so the second must widen the column beyond it rather
    // than keep it.
    if (storedWidth > 0) {
        WfViewChannelSelectionDialog dialog(nullptr, channels);
        dialog.channelsView()->setColumnWidth(WfViewChannelSelectionModel::Module, storedWidth);
    }

    WfViewChannelSelectionDialog dialog(nullptr, channels);
    dialog.show();
    // Column widths and the viewport are only final once the window has been shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TableParamsView *view = dialog.channelsView();
    const QAbstractItemView *items = view;
    const QRect viewport = view->viewport()->rect();
    // Each column must reach its delegate's size hint, and its cell in row 0 must lie inside the
    // viewport, so that nothing is cut off or needs scrolling.
    for (int column = 0; column < WfViewChannelSelectionModel::ColumnCount; ++column) {
        // As wide as the delegate draws its widest cell, and all of it in
        // sight without scrolling.
        QVERIFY2(view->columnWidth(column) >= items->sizeHintForColumn(column),
                 qPrintable(QStringLiteral("column %1: %2 px for %3")
                                    .arg(column)
                                    .arg(view->columnWidth(column))
                                    .arg(items->sizeHintForColumn(column))));
        const QRect cell = view->visualRect(view->model()->index(0, column));
        QVERIFY2(viewport.contains(cell),
                 qPrintable(QStringLiteral("column %1 at %2..%3 of %4")
                                    .arg(column)
                                    .arg(cell.left())
                                    .arg(cell.right())
                                    .arg(viewport.width())));
    }
    // A visible horizontal scroll bar would mean that the columns together are wider than the
    // viewport.
    QVERIFY(!view->horizontalScrollBar()->isVisible());
    // And the name fits its cell as the font draws it.
    const QFontMetrics metrics(view->font());
    // The comparison is strict, so a width equal to the text's advance is not enough.
    QVERIFY(view->columnWidth(WfViewChannelSelectionModel::Module)
            > metrics.horizontalAdvance(channels.first()->moduleName()));
}

QTEST_MAIN(tst_WfViewChannelSelectionDialog)
#include "tst_wfviewchannelselectiondialog.moc"
