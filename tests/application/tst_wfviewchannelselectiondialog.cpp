#include "tests/application/wfviewfixture.h"

#include "application/wfviewchannelinfo.h"
#include "application/wfviewchannelselectiondialog.h"
#include "application/wfviewchannelselectionmodel.h"
#include "framework/uistate/hluistatesettings.h"
#include "measurement/module/kamoduletypes.h"
#include "tableview/tableparamsview.h"

#include <QHeaderView>
#include <QPushButton>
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
    const KaModuleTypeInfo *type = Tessal_ACIN_TypeInfo::defaultType();
    const auto ref = KaColumnFixture::netSvcRef(type, instance);
    const auto cfg = WfViewFixture::config(type, count, namePrefix);
    ChannelList channels;
    for (int ch = 0; ch < count; ++ch)
        channels << QSharedPointer<WfViewChannelInfo>::create(ref, nullptr, cfg, ch);
    return channels;
}

bool ticked(const WfViewChannelSelectionModel *model, int row)
{
    return model->index(row, WfViewChannelSelectionModel::ChEn).data(Qt::CheckStateRole).toInt()
            == Qt::Checked;
}

void tick(WfViewChannelSelectionModel *model, int row, bool on)
{
    model->setData(model->index(row, WfViewChannelSelectionModel::ChEn),
                   on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

} // namespace

class tst_WfViewChannelSelectionDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void rowsAndHeaders();
    void okFollowsTheTicks();
    void ticksAreKeptAlsoOnCancel();
    void ticksFollowModuleAndChannelName_data();
    void ticksFollowModuleAndChannelName();
    void sizeAndLayoutAreKept();
};

void tst_WfViewChannelSelectionDialog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KaViewTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_wfviewchannelselectiondialog"));
}

void tst_WfViewChannelSelectionDialog::init()
{
    HLUiStateSettings::instance()->remove(QString());
}

void tst_WfViewChannelSelectionDialog::rowsAndHeaders()
{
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
    QCOMPARE(dialog.channelsView()->columnWidth(1), 250);
}

void tst_WfViewChannelSelectionDialog::okFollowsTheTicks()
{
    const ChannelList channels = moduleChannels(QStringLiteral("pump"), 3);
    WfViewChannelSelectionDialog dialog(nullptr, channels);
    WfViewChannelSelectionModel *model = dialog.model();
    QSignalSpy changed(model, &WfViewChannelSelectionModel::selectionChanged);
    QVERIFY(!ticked(model, 0));
    QVERIFY(!dialog.okButton()->isEnabled());

    tick(model, 2, true);
    QVERIFY(dialog.okButton()->isEnabled());
    QCOMPARE(dialog.selectedChannels(), ChannelList{channels.at(2)});
    QCOMPARE(changed.size(), 1);

    dialog.clearButton()->click();
    QVERIFY(!dialog.okButton()->isEnabled());
    QCOMPARE(model->checkedCount(), 0);
    QCOMPARE(changed.size(), 2);

    // One report per row that changed, and the rows in their order.
    tick(model, 1, true);
    changed.clear();
    dialog.selectAllButton()->click();
    QCOMPARE(changed.size(), 2);
    QCOMPARE(dialog.selectedChannels(), channels);
    QVERIFY(dialog.okButton()->isEnabled());
}

void tst_WfViewChannelSelectionDialog::ticksAreKeptAlsoOnCancel()
{
    const ChannelList channels = moduleChannels(QStringLiteral("pump"), 3);
    {
        WfViewChannelSelectionDialog dialog(nullptr, channels);
        tick(dialog.model(), 0, true);
        tick(dialog.model(), 2, true);
        dialog.show();
        dialog.reject();
    }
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
    QCOMPARE(ticked(dialog.model(), 1), found);
    QVERIFY(!ticked(dialog.model(), 0));
    // A row that is not offered keeps its stored tick.
    {
        WfViewChannelSelectionDialog other(nullptr, moduleChannels(QStringLiteral("boiler"), 1));
    }
    WfViewChannelSelectionDialog last(nullptr, moduleChannels(QStringLiteral("pump"), 2));
    QVERIFY(ticked(last.model(), 1));
}

void tst_WfViewChannelSelectionDialog::sizeAndLayoutAreKept()
{
    {
        WfViewChannelSelectionDialog dialog(nullptr, moduleChannels(QStringLiteral("pump"), 2));
        QCOMPARE(dialog.size(), QSize(600, 500));
        dialog.resize(720, 410);
        dialog.channelsView()->setColumnWidth(1, 300);
    }
    WfViewChannelSelectionDialog dialog(nullptr, moduleChannels(QStringLiteral("pump"), 2));
    QCOMPARE(dialog.size(), QSize(720, 410));
    QCOMPARE(dialog.channelsView()->columnWidth(1), 300);
}

QTEST_MAIN(tst_WfViewChannelSelectionDialog)
#include "tst_wfviewchannelselectiondialog.moc"
