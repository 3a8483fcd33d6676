// The module selection dialog over records made by hand: the records reach
// the table through the same slots the discovery servers' signals call.
#include "application/netautodiscoverydevswidget.h"
#include "application/netautodiscoverymodel.h"
#include "application/openconnectiondialog.h"
#include "framework/uistate/hluistatesettings.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/discovery/netautodiscoveryrecordinfo.h"
#include "measurement/discovery/netautodiscoveryservicetype.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamoduletypeinfo.h"
#include "tableview/tableparamsview.h"

#include "discoveryrecords.h"
#include "textfitcheck.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <thread>

using namespace TkMeas;
using RecordPtr = QSharedPointer<NetAutodiscoveryRecord>;

namespace {

// Calls the named model slot by name with a direct connection, so it runs at once in this thread,
// as a signal from a discovery server would reach it. invokeMethod returns false when no slot of
// that name takes this shared-pointer type, and the check then fails. QVERIFY only returns from
// this helper, so the calling test goes on after a failure here.
void feed(NetAutodiscoveryModel *model, const RecordPtr &rec, const char *slot = "onRecordAppend")
{
    QVERIFY(QMetaObject::invokeMethod(model, slot, Qt::DirectConnection,
                                      Q_ARG(QSharedPointer<TkMeas::NetAutodiscoveryRecord>, rec)));
}

// An invalid QVariant converts to an empty QString, so a cell with no data for the role compares
// equal to QString().
QString cell(const NetAutodiscoveryModel *model, int row, int column, int role = Qt::DisplayRole)
{
    return model->data(model->index(row, column), role).toString();
}

// A missing check state converts to 0, which is Qt::Unchecked, so a row without a state counts as
// unticked.
bool checked(const NetAutodiscoveryModel *model, int row)
{
    return model->data(model->index(row, 0), Qt::CheckStateRole).toInt() == Qt::Checked;
}

void setChecked(NetAutodiscoveryModel *model, int row, bool on)
{
    // Ticks go through setData on column 0, the one editable cell; a refused change fails the
    // check.
    QVERIFY(model->setData(model->index(row, 0), on ? Qt::Checked : Qt::Unchecked,
                           Qt::CheckStateRole));
}

QPushButton *okButton(const OpenConnectionDialog &dialog)
{
    // Null when the button box has no Ok button.
    return dialog.buttonBox()->button(QDialogButtonBox::Ok);
}

// Matches the exact visible text, so a translated or differently spelled caption is not found. The
// language test uses that null result as the sign that "Select All" was translated. Returns null
// also when the matching button is not a QPushButton.
QPushButton *buttonWithText(const OpenConnectionDialog &dialog, const QString &text)
{
    const QList<QAbstractButton *> buttons = dialog.buttonBox()->buttons();
    for (QAbstractButton *b : buttons) {
        if (b->text() == text)
            return qobject_cast<QPushButton *>(b);
    }
    return nullptr;
}

// A record whose address comes from the discovery thread just as the table
// copies it for a new row: the copy has none yet, and the change is told
// right after, before the row is in.
class LateAddressType : public NetAutodiscoveryServiceType
{
public:
    QString typeName() const override { return QStringLiteral("_late-address._tcp"); }
    // Each info made here points back to this type, so its clone can read and clear the one-shot
    // flag and reach the record.
    std::unique_ptr<NetAutodiscoveryRecordInfo> createRecordInfo() const override;

    // The shared record whose dataChanged the clone emits; the test sets it before arming.
    RecordPtr record;
    // One-shot: only the first clone made while this is true fires, and it clears the flag first,
    // so every later clone is a plain copy.
    bool armed = false;
};

class LateAddressInfo : public NetAutodiscoveryRecordInfo
{
public:
    explicit LateAddressInfo(LateAddressType *type)
        : m_type(type)
    { }
    // The copy is taken before the address is written, so the copy returned to the table has no
    // address while the record's own info has it. The dataChanged notice is sent before clone
    // returns, which is before the row is in the model.
    std::unique_ptr<NetAutodiscoveryRecordInfo> clone() const override
    {
        auto copy = std::make_unique<LateAddressInfo>(*this);
        if (m_type->armed) {
            m_type->armed = false;
            // The record's own lock is held here, as the discovery thread's
            // update would wait for it; the new address is in once it ends.
            const_cast<LateAddressInfo *>(this)->hostAddress
                    = QHostAddress(QStringLiteral("198.18.0.7"));
            // Sent from a second thread, as the discovery thread would send it; join waits until
            // the emit has returned before clone goes on.
            std::thread discovery([record = m_type->record] { emit record->dataChanged(); });
            discovery.join();
        }
        return copy;
    }
    const NetAutodiscoveryServiceType *serviceType() const override { return m_type; }
    // The test's service carries no attributes, so there is nothing to parse.
    void parseAttributes(const Mdns::Attributes &) override { }

private:
    // Not owned; the type must outlive every info made from it, and the test keeps it on the stack
    // for its whole run.
    LateAddressType *const m_type;
};

std::unique_ptr<NetAutodiscoveryRecordInfo> LateAddressType::createRecordInfo() const
{
    // createRecordInfo is const, but the info needs a writable type to clear the armed flag.
    return std::make_unique<LateAddressInfo>(const_cast<LateAddressType *>(this));
}

// Every text cell of the dialog's table fits its column, and no text of the
// dialog is cut.
void verifyTextsShowWhole(OpenConnectionDialog &dialog)
{
    TableParamsView *view = dialog.devsWidget()->view();
    const QAbstractItemView *cells = view;
    const NetAutodiscoveryModel *model = dialog.devsWidget()->model();
    // One pixel more is needed for each cell when the grid line is drawn.
    const int grid = view->showGrid() ? 1 : 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        // The check box column draws no text.
        for (int column = 1; column < model->columnCount() - 1; ++column) {
            // For example, with the grid shown a text whose hint is 179 px needs 180 px and passes
            // in a 180 px column; a 180 px hint needs 181 px and fails, and the message names the
            // row, column and text.
            const int needed = cells->sizeHintForIndex(model->index(row, column)).width() + grid;
            QVERIFY2(needed <= view->columnWidth(column),
                     qPrintable(QStringLiteral("row %1, column %2: \"%3\" needs %4 px, has %5")
                                        .arg(row)
                                        .arg(column)
                                        .arg(cell(model, row, column))
                                        .arg(needed)
                                        .arg(view->columnWidth(column))));
        }
    }
    // Every text of the whole dialog that the helper finds cut is listed, one per line, in the
    // failure message.
    const QStringList cut = TextFit::clippedTexts(&dialog);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

} // namespace

// Each private slot is one test case; the _data slots feed the table-driven cases of the same
// name.
class tst_OpenConnectionDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void columnsShowTheSnapshot();
    void networkInterfaceCell();
    void recordChangesAndRemovalFollowLive();
    void addressToldWhileTheRowIsMadeIsShown();
    void checkBoxesAreRememberedPerName();
    void namesThatLookLikeGroupsStayApart_data();
    void namesThatLookLikeGroupsStayApart();
    void selectAllAndClearDriveOk();
    void restoredCheckEnablesOk();
    void tickAndRemovalNotices();
    void languageChangeNotices();
    void selectedDevicesInRowOrder();
    void rowsInTheOrderFound_data();
    void rowsInTheOrderFound();
    void spaceTicksTheCurrentRow();
    void sizeAndLayoutAreRemembered();
    void copiesSelectedRow();
    void languageChangeReachesTitleAndHeaders();
    void longNetworkNamesShowWhole_data();
    void longNetworkNamesShowWhole();
    void addressesToldLaterShowWhole();

private:
    // All settings files of the run are written under this directory, which is deleted with it, so
    // no test leaves state behind.
    QTemporaryDir m_home;
    int m_serial = 0;
    // The serial is shared by all bases: freshName("a") then freshName("b") gives "a1" then "b2".
    // Names never repeat within a run, so tick states stored under earlier names, which init does
    // not clear, cannot reach a later test.
    QString freshName(const QString &base) { return base + QString::number(++m_serial); }
};

void tst_OpenConnectionDialog::initTestCase()
{
    // Without a usable temporary directory the settings would land in the user's real location.
    QVERIFY(m_home.isValid());
    // Format, path, organisation and application name decide which INI file user-scope settings
    // use; a QSettings object opened before this would keep its old path.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Orbeta"));
    QCoreApplication::setApplicationName(QStringLiteral("KA View"));
}

// Clears the stored dialog size and the stored table layout, so each test sees the defaults unless
// it writes its own.
void tst_OpenConnectionDialog::init()
{
    // Every test starts without stored layouts; check states live under
    // fresh names anyway.
    HLUiStateSettings::instance()->remove(QStringLiteral("OpenConnectionDialog"));
    HLUiStateSettings::instance()->remove(QStringLiteral("NetAutodiscoveryDevsWidget"));
}

void tst_OpenConnectionDialog::columnsShowTheSnapshot()
{
    NetAutodiscoveryModel model;
    // fill() here finds nothing to take, so the model starts empty and every row below comes from
    // feed.
    model.fill();
    QCOMPARE(model.rowCount(), 0);

    DiscoveryRecords::Module m;
    m.instance = freshName(QStringLiteral("NOLA PXIN "));
    m.nola = true;
    m.serial = QStringLiteral("000456");
    m.devName = QStringLiteral("NOLA PXIN");
    m.clkId = QStringLiteral("8899AABBCCDDEEFF");
    // The comma operator sets all five identifiers in one statement.
    m.devTypeId = 4, m.devModId = 0, m.brdTypeId = 0, m.devRev = 4, m.systemId = 1;
    const RecordPtr rec = DiscoveryRecords::record(m);
    feed(&model, rec);
    QCOMPARE(model.rowCount(), 1);
    // Seven columns: the tick box, then six text columns.
    QCOMPARE(model.columnCount(), 7);

    const QStringList headers{
            "En",       "Module Network Name", "Module Type", "Serial Number", "IP Address",
            "Clock ID", "Network Interface"};
    // These are the model's own widths; the view can still make column 1 wider when its header
    // needs more, as sizeAndLayoutAreRemembered checks.
    const QList<int> widths{40, 180, 140, 150, 140, 160, 200};
    for (int column = 0; column < 7; ++column) {
        QCOMPARE(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                 headers.at(column));
        QCOMPARE(model.paramWidth(column), widths.at(column));
    }
    QCOMPARE(cell(&model, 0, 1), m.instance);
    QCOMPARE(cell(&model, 0, 2), QStringLiteral("NOLA PXIN"));
    QCOMPARE(cell(&model, 0, 3), QStringLiteral("000456"));
    // The record was made without an address.
    QCOMPARE(cell(&model, 0, 4), QString()); // not resolved yet
    QCOMPARE(cell(&model, 0, 5), QStringLiteral("8899AABBCCDDEEFF"));
    // The one-argument record() gives no valid interface, so the cell is empty.
    QCOMPARE(cell(&model, 0, 6), QString()); // no valid interface

    // Only the check box can be edited; the text columns keep the normal
    // background.
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    // The tick column shows "No" as text while unticked.
    QCOMPARE(cell(&model, 0, 0), QStringLiteral("No"));
    for (int column = 1; column < 7; ++column) {
        QVERIFY(!(model.flags(model.index(0, column)) & Qt::ItemIsEditable));
        QVERIFY(!model.data(model.index(0, column), Qt::BackgroundRole).isValid());
        // Text columns refuse edits, so nothing but the tick can change through setData.
        QVERIFY(!model.setData(model.index(0, column), QStringLiteral("x"), Qt::EditRole));
    }
}

void tst_OpenConnectionDialog::networkInterfaceCell()
{
    // The loopback interface stands in for the one a module was found on:
    // its IPv4 addresses only, and the same text as tool tip.
    const QNetworkInterface lo = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    if (!lo.isValid())
        QSKIP("no loopback interface");
    QStringList v4;
    // Only IPv4 entries are collected, in the interface's own order, to build the expected text.
    for (const QNetworkAddressEntry &entry : lo.addressEntries()) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            v4 << entry.ip().toString();
    }
    DiscoveryRecords::Module m;
    m.instance = freshName(QStringLiteral("Tessal-ACIN "));
    NetAutodiscoveryModel model;
    feed(&model, DiscoveryRecords::record(m, lo));
    const QString expected
            = QStringLiteral("%1 (%2)").arg(lo.humanReadableName(), v4.join(QStringLiteral(", ")));
    QCOMPARE(cell(&model, 0, 6), expected);
    // The IPv6 loopback address must not appear even though the interface carries it.
    QVERIFY(!cell(&model, 0, 6).contains(QStringLiteral("::1")));
    QCOMPARE(cell(&model, 0, 6, Qt::ToolTipRole), expected);
}

void tst_OpenConnectionDialog::recordChangesAndRemovalFollowLive()
{
    NetAutodiscoveryModel model;
    const RecordPtr a = DiscoveryRecords::record(freshName(QStringLiteral("a")));
    const RecordPtr b = DiscoveryRecords::record(freshName(QStringLiteral("b")));
    // a lands in row 0 and b in row 1.
    feed(&model, a);
    feed(&model, b);
    // A record that arrives twice (taken by the fill and announced again)
    // keeps its one row.
    feed(&model, a);
    QCOMPARE(model.rowCount(), 2);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The change to b reaches the model through the record's own notice, with no slot call from
    // the test.
    b->updateHostAddress(QHostAddress(QStringLiteral("198.18.0.2")));
    QCOMPARE(cell(&model, 1, 4), QStringLiteral("198.18.0.2"));
    QCOMPARE(changed.size(), 1);
    // One notice that spans the whole of b's row, from column 0 to the last column 6.
    QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(1, 0));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), model.index(1, 6));

    DiscoveryRecords::Module newer;
    newer.instance = a->instanceName();
    newer.serial = QStringLiteral("000999");
    // A fuller update with a new serial also reaches the row; the default QNetworkInterface is
    // invalid.
    a->update(DiscoveryRecords::service(newer), QNetworkInterface());
    QCOMPARE(cell(&model, 0, 3), QStringLiteral("000999"));

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // After a leaves, b moves up to row 0.
    feed(&model, a, "onRecordRemoved");
    QCOMPARE(removed.size(), 1);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(cell(&model, 0, 1), b->instanceName());

    // A removed record that changes, or is removed again, is ignored.
    changed.clear();
    // a's notice still fires, but the model no longer listens to it, so no dataChanged follows.
    a->updateHostAddress(QHostAddress(QStringLiteral("198.18.0.3")));
    // A second removal of the same record finds no row and removes nothing.
    feed(&model, a, "onRecordRemoved");
    QCOMPARE(changed.size(), 0);
    QCOMPARE(model.rowCount(), 1);
}

void tst_OpenConnectionDialog::addressToldWhileTheRowIsMadeIsShown()
{
    LateAddressType type;
    NetAutodiscoveryModel model;
    Mdns::Service service;
    // The service's type must match the test type so the record uses LateAddressType to make its
    // info.
    service.setType(type.fullName().toUtf8());
    service.setName(freshName(QStringLiteral("late")).toUtf8());
    type.record = NetAutodiscoveryRecord::makeShared(
            new NetAutodiscoveryRecord(&type, service, QNetworkInterface()));
    // Armed only now, so the clone that fires is the one the model makes while adding the row.
    type.armed = true;
    feed(&model, type.record);
    // The flag is clear, which proves the clone ran during the feed.
    QVERIFY(!type.armed);
    QCOMPARE(model.rowCount(), 1);
    // QTRY_COMPARE processes events and retries until the text matches or its timeout passes, so
    // the address may also arrive through a queued notice.
    QTRY_COMPARE(cell(&model, 0, 4), QStringLiteral("198.18.0.7"));
}

void tst_OpenConnectionDialog::checkBoxesAreRememberedPerName()
{
    const RecordPtr a = DiscoveryRecords::record(freshName(QStringLiteral("a")));
    const RecordPtr b = DiscoveryRecords::record(freshName(QStringLiteral("b")));
    {
        OpenConnectionDialog dialog;
        NetAutodiscoveryModel *model = dialog.devsWidget()->model();
        feed(model, a);
        feed(model, b);
        setChecked(model, 1, true);
        // The tick is kept even though the dialog is cancelled rather than accepted.
        dialog.reject(); // cancelled: remembered all the same
    }
    {
        // Second dialog: the records come in the other order, so the state must follow the name,
        // not the row.
        OpenConnectionDialog dialog;
        NetAutodiscoveryModel *model = dialog.devsWidget()->model();
        feed(model, b);
        feed(model, a);
        QVERIFY(checked(model, model->rowOf(b.data())));
        QVERIFY(!checked(model, model->rowOf(a.data())));
        // A row that leaves the table keeps what was stored for it before.
        setChecked(model, model->rowOf(b.data()), false);
        feed(model, b, "onRecordRemoved");
    }
    {
        // b is ticked again: the untick made just before it left was not stored.
        NetAutodiscoveryModel model;
        feed(&model, b);
        QVERIFY(checked(&model, 0));
        // Unticked, and still in the table as it closes.
        setChecked(&model, 0, false);
    }
    {
        // The untick made while b was still in the table at close has been stored.
        NetAutodiscoveryModel model;
        feed(&model, b);
        QVERIFY(!checked(&model, 0));
    }
}

void tst_OpenConnectionDialog::namesThatLookLikeGroupsStayApart_data()
{
    // Each row lists names that differ only by slash, backslash or percent, characters that
    // QSettings uses to separate groups or in its escaped key form.
    QTest::addColumn<QStringList>("names");
    QTest::newRow("slash") << QStringList{"x", "x/y", "x%2Fy"};
    QTest::newRow("backslash") << QStringList{"p", "p\\q", "p/q"};
    QTest::newRow("leading and doubled slashes") << QStringList{"/r", "r", "r//s", "r/s"};
    QTest::newRow("percent") << QStringList{"t%", "t%25", "t"};
}

void tst_OpenConnectionDialog::namesThatLookLikeGroupsStayApart()
{
    QFETCH(QStringList, names);
    // The per-row prefix keeps these names apart from those of other data rows, e.g. "g5x/y".
    const QString prefix = freshName(QStringLiteral("g"));
    QList<RecordPtr> records;
    for (const QString &name : qAsConst(names))
        records << DiscoveryRecords::record(prefix + name);
    {
        // This model stores the single tick of row 1 when it goes out of scope at the end of the
        // block.
        NetAutodiscoveryModel model;
        for (const RecordPtr &rec : qAsConst(records))
            feed(&model, rec);
        // Only the second name is ticked.
        setChecked(&model, 1, true);
    }
    // A new model reads back the stored states; every row but row 1 must come back unticked.
    NetAutodiscoveryModel model;
    for (const RecordPtr &rec : qAsConst(records))
        feed(&model, rec);
    for (int row = 0; row < names.size(); ++row)
        QVERIFY2(checked(&model, row) == (row == 1), qPrintable(names.at(row)));

    // Every name is one key of "DeviceSelection", none a group below it.
    QSettings *settings = HLUiStateSettings::instance();
    // A name taken as a path would show up as a child group here.
    settings->beginGroup(QStringLiteral("NetAutodiscoveryModel/DeviceSelection"));
    const QStringList groups = settings->childGroups();
    settings->endGroup();
    QVERIFY2(groups.isEmpty(), qPrintable(groups.join(QStringLiteral(" | "))));
}

void tst_OpenConnectionDialog::selectAllAndClearDriveOk()
{
    OpenConnectionDialog dialog;
    NetAutodiscoveryModel *model = dialog.devsWidget()->model();
    // With no rows, nothing can be ticked, so Ok starts disabled.
    QVERIFY(!okButton(dialog)->isEnabled()); // no module found
    for (int i = 0; i < 3; ++i)
        feed(model, DiscoveryRecords::record(freshName(QStringLiteral("m"))));
    setChecked(model, 1, true);
    // One ticked row is enough to enable Ok.
    QVERIFY(okButton(dialog)->isEnabled());

    QPushButton *selectAll = buttonWithText(dialog, QStringLiteral("Select All"));
    QPushButton *clear = buttonWithText(dialog, QStringLiteral("Clear selection"));
    QVERIFY(selectAll && clear);
    // Both buttons sit in the dialog's own button box, with these roles.
    QCOMPARE(dialog.buttonBox()->buttonRole(selectAll), QDialogButtonBox::ActionRole);
    QCOMPARE(dialog.buttonBox()->buttonRole(clear), QDialogButtonBox::ResetRole);

    QSignalSpy selection(dialog.devsWidget(), &NetAutodiscoveryDevsWidget::selectionChanged);
    selectAll->click();
    QCOMPARE(model->checkedCount(), 3);
    // Row 1 was ticked already, so only rows 0 and 2 change.
    QCOMPARE(selection.size(), 2); // once per row that changed
    QVERIFY(okButton(dialog)->isEnabled());

    selection.clear();
    clear->click();
    QCOMPARE(model->checkedCount(), 0);
    // All three rows were ticked, so all three change.
    QCOMPARE(selection.size(), 3);
    QVERIFY(!okButton(dialog)->isEnabled());
    for (int row = 0; row < 3; ++row)
        QVERIFY(!checked(model, row));
}

void tst_OpenConnectionDialog::restoredCheckEnablesOk()
{
    // The first model stores a's tick when it is destroyed at the end of the block.
    const RecordPtr a = DiscoveryRecords::record(freshName(QStringLiteral("a")));
    {
        NetAutodiscoveryModel model;
        feed(&model, a);
        setChecked(&model, 0, true);
    }
    OpenConnectionDialog dialog;
    // Before a's row arrives nothing is ticked, even though a stored tick is waiting.
    QVERIFY(!okButton(dialog)->isEnabled());
    feed(dialog.devsWidget()->model(), a);
    // The tick restored as a's row is added enables Ok without any click.
    QVERIFY(okButton(dialog)->isEnabled());
    // A ticked module that vanishes takes Ok with it: nothing is left to open.
    feed(dialog.devsWidget()->model(), a, "onRecordRemoved");
    QVERIFY(!okButton(dialog)->isEnabled());
}

// A tick repaints its row alone and tells the selection once; a row that
// goes tells the selection only when it was ticked.
void tst_OpenConnectionDialog::tickAndRemovalNotices()
{
    NetAutodiscoveryModel model;
    QList<RecordPtr> records;
    // Rows t, u and v land in rows 0, 1 and 2.
    for (const char *name : {"t", "u", "v"}) {
        records << DiscoveryRecords::record(freshName(QLatin1String(name)));
        feed(&model, records.last());
    }
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy selection(&model, &NetAutodiscoveryModel::selectionChanged);
    // The rows the notices span, one entry per notice, each one row that
    // takes in the tick; a notice of several rows or without it fails.
    auto noticedRows = [&changed] {
        QList<int> rows;
        for (const QList<QVariant> &notice : qAsConst(changed)) {
            const QModelIndex from = notice.at(0).toModelIndex();
            const QModelIndex to = notice.at(1).toModelIndex();
            rows << (from.row() == to.row() && from.column() == 0 ? from.row() : -1);
        }
        changed.clear();
        return rows;
    };
    setChecked(&model, 1, true);
    QCOMPARE(selection.size(), 1);
    const QList<int> ticked = noticedRows();
    QVERIFY(!ticked.isEmpty());
    // Every notice of the tick is row 1; there may be more than one, but none strays.
    QCOMPARE(ticked.count(1), ticked.size());
    // The same tick again changes nothing and tells no selection.
    setChecked(&model, 1, true);
    QCOMPARE(selection.size(), 1);
    // Called only to empty the spy.
    noticedRows();
    // Select All repaints the rows whose tick it changed, each once.
    model.selectAll();
    // Two rows changed, two more selection notices: 1 + 2 = 3.
    QCOMPARE(selection.size(), 3);
    QCOMPARE(noticedRows(), (QList<int>{0, 2}));
    model.clearSelection();
    // All three rows change on clearing: 3 + 3 = 6.
    QCOMPARE(selection.size(), 6);
    QCOMPARE(noticedRows(), (QList<int>{0, 1, 2}));
    // Row 1 ticked again so that the removals below can be told apart.
    setChecked(&model, 1, true);
    selection.clear();

    // v was unticked, so its removal tells no selection.
    feed(&model, records.at(2), "onRecordRemoved");
    QCOMPARE(selection.size(), 0);
    feed(&model, records.at(1), "onRecordRemoved");
    QCOMPARE(selection.size(), 1);
    // u was the only ticked row, so none is left.
    QCOMPARE(model.checkedCount(), 0);
    QCOMPARE(model.rowCount(), 1);
}

// A language change retitles every column and redraws every row: the view
// asks again only where it is told.
void tst_OpenConnectionDialog::languageChangeNotices()
{
    // QSignalSpy can store the orientation argument of headerDataChanged only once its type is
    // registered.
    qRegisterMetaType<Qt::Orientation>();
    NetAutodiscoveryModel model;
    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.retranslate();
    // One notice covers every column, from 0 to the last.
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers.at(0).at(0).value<Qt::Orientation>(), Qt::Horizontal);
    QCOMPARE(headers.at(0).at(1).toInt(), 0);
    QCOMPARE(headers.at(0).at(2).toInt(), model.columnCount() - 1);
    // With no rows there is nothing to redraw, so no dataChanged is sent.
    QVERIFY(changed.isEmpty());
    for (const char *name : {"p", "q"})
        feed(&model, DiscoveryRecords::record(freshName(QLatin1String(name))));
    model.retranslate();
    // With two rows, one notice covers the whole table from the first cell to the last.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(0, 0));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), model.index(1, model.columnCount() - 1));
}

void tst_OpenConnectionDialog::selectedDevicesInRowOrder()
{
    OpenConnectionDialog dialog;
    NetAutodiscoveryModel *model = dialog.devsWidget()->model();
    DiscoveryRecords::Module nola;
    nola.instance = freshName(QStringLiteral("NOLA PXIN "));
    nola.nola = true;
    nola.serial = QStringLiteral("000456");
    nola.fwVer = QStringLiteral("0.0.10");
    nola.devTypeId = 4, nola.devModId = 0, nola.brdTypeId = 0, nola.devRev = 4, nola.systemId = 1;
    DiscoveryRecords::Module tessal;
    tessal.instance = freshName(QStringLiteral("Tessal-ACIN "));
    DiscoveryRecords::Module third;
    third.instance = freshName(QStringLiteral("third "));
    // Rows come in feed order: tessal in row 0, third in row 1, nola in row 2.
    feed(model, DiscoveryRecords::record(tessal));
    feed(model, DiscoveryRecords::record(third));
    feed(model, DiscoveryRecords::record(nola));
    // Ticked last to first: the references still come in row order.
    setChecked(model, 2, true);
    setChecked(model, 0, true);

    // The unticked third row is left out, so two references come back.
    const QList<QSharedPointer<DeviceRef>> refs = dialog.selectedDevices();
    QCOMPARE(refs.size(), 2);
    const QStringList names{tessal.instance, nola.instance};
    const QStringList serials{tessal.serial, nola.serial};
    for (int i = 0; i < refs.size(); ++i) {
        // Each reference is a network-service reference, so the static_cast below is only reached
        // after this check passes.
        QCOMPARE(refs.at(i)->refType(), KaDeviceRefNetSvc::typeId());
        const auto *ref = static_cast<const KaDeviceRefNetSvc *>(refs.at(i).data());
        QCOMPARE(ref->instanceName(), names.at(i));
        // The references carry a 3000 ms connection timeout.
        QCOMPARE(ref->conToutMs(), 3000);
        const auto *info = dynamic_cast<const KaModuleInfo *>(ref->info());
        QVERIFY(info);
        QCOMPARE(info->serial(), serials.at(i));
        QVERIFY(!info->moduleType()->isUnknown());
    }
    // refs.at(1) is nola, the later of the two ticked rows.
    const auto *nolaInfo = static_cast<const KaModuleInfo *>(refs.at(1)->info());
    QCOMPARE(nolaInfo->moduleType()->kindName(), QStringLiteral("PXIN"));
    QCOMPARE(nolaInfo->mcuVer().text(), QStringLiteral("0.0.10"));
    // The clock ID is the module's default, carried through unchanged.
    QCOMPARE(nolaInfo->clkId(), nola.clkId);
}

void tst_OpenConnectionDialog::rowsInTheOrderFound_data()
{
    // Indexes into the names below, in the order the records come.
    QTest::addColumn<QList<int>>("found");
    // Whether the records come as fill() takes them or one by one through the slot.
    QTest::addColumn<bool>("filled");
    // The indexes follow the names' sort order, so only this row finds them already sorted.
    QTest::newRow("by name") << QList<int>{0, 1, 2} << false;
    QTest::newRow("reversed") << QList<int>{2, 1, 0} << false;
    QTest::newRow("mixed") << QList<int>{1, 2, 0} << false;
    QTest::newRow("mixed, at fill") << QList<int>{2, 0, 1} << true;
}

// Rows, and so the chosen modules' columns, come in the order the servers
// found the modules: those held at the fill first, each later one at the end.
void tst_OpenConnectionDialog::rowsInTheOrderFound()
{
    QFETCH(QList<int>, found);
    QFETCH(bool, filled);
    // The tag appends a fresh serial, such as " 7", so stored ticks from other data rows cannot
    // touch these names.
    const QString tag = freshName(QStringLiteral(" "));
    const QStringList names{QStringLiteral("NOLA PXIN 000456") + tag,
                            QStringLiteral("Tessal-ACIN 000123") + tag,
                            QStringLiteral("Tessal-ACIN 000124") + tag};
    NetAutodiscoveryModel model;
    QStringList expected;
    QList<RecordPtr> records;
    // Records are made, and their names expected, in the order given by found; for "reversed" the
    // rows should read names 2, 1, 0.
    for (int i : qAsConst(found)) {
        records << DiscoveryRecords::record(names.at(i));
        expected << names.at(i);
    }
    if (filled) {
        // As fill() takes the records the servers hold, inside its reset.
        for (const RecordPtr &rec : qAsConst(records))
            model.append(rec);
    } else {
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        for (const RecordPtr &rec : qAsConst(records)) {
            feed(&model, rec);
            // Announced at the end, where it went.
            QCOMPARE(inserted.last().at(1).toInt(), model.rowCount() - 1);
            QCOMPARE(model.rowOf(rec.data()), model.rowCount() - 1);
        }
    }
    QCOMPARE(model.rowCount(), names.size());
    for (int row = 0; row < expected.size(); ++row)
        QCOMPARE(cell(&model, row, 1), expected.at(row));
    // selectedDevices follows row order, so the chosen modules keep the order found too.
    model.selectAll();
    QStringList selected;
    for (const QSharedPointer<DeviceRef> &ref : model.selectedDevices())
        selected << static_cast<const KaDeviceRefNetSvc *>(ref.data())->instanceName();
    QCOMPARE(selected, expected);
    // Leaves nothing ticked to be stored under these names when the model goes.
    model.clearSelection();
}

void tst_OpenConnectionDialog::spaceTicksTheCurrentRow()
{
    NetAutodiscoveryDevsWidget widget;
    // The two names differ only by their serials.
    feed(widget.model(), DiscoveryRecords::record(freshName(QStringLiteral("k"))));
    feed(widget.model(), DiscoveryRecords::record(freshName(QStringLiteral("k"))));
    widget.show();
    // Key clicks reach the view only once its window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    TableParamsView *view = widget.view();
    view->setFocus();
    // Focus on a text cell of the second row, not on its check box.
    view->setCurrentIndex(widget.model()->index(1, 2));
    // Space toggles the tick of the current row even though the current cell is not the tick box.
    QTest::keyClick(view, Qt::Key_Space);
    QVERIFY(!checked(widget.model(), 0));
    QVERIFY(checked(widget.model(), 1));
    // A second press toggles the same row back.
    QTest::keyClick(view, Qt::Key_Space);
    QVERIFY(!checked(widget.model(), 1));
}

void tst_OpenConnectionDialog::sizeAndLayoutAreRemembered()
{
    {
        OpenConnectionDialog dialog;
        // init removed the stored size, so the dialog opens at its default.
        QCOMPARE(dialog.size(), QSize(950, 500));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Modules Selection"));
        TableParamsView *view = dialog.devsWidget()->view();
        // The given width, unless the header text needs more.
        QCOMPARE(view->columnWidth(1), qMax(180, view->horizontalHeader()->sectionSizeHint(1)));
        QVERIFY(view->horizontalHeader()->stretchLastSection());
        QVERIFY(view->verticalHeader()->isHidden());
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
        // The new size and column width are stored as the dialog goes at the end of the block.
        dialog.resize(700, 420);
        view->setColumnWidth(1, 260);
    }
    OpenConnectionDialog dialog;
    // The next dialog opens with them, not with the defaults.
    QCOMPARE(dialog.size(), QSize(700, 420));
    QCOMPARE(dialog.devsWidget()->view()->columnWidth(1), 260);
}

void tst_OpenConnectionDialog::copiesSelectedRow()
{
    DiscoveryRecords::Module m;
    m.instance = freshName(QStringLiteral("copy "));
    NetAutodiscoveryDevsWidget widget;
    feed(widget.model(), DiscoveryRecords::record(m));
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    TableParamsView *view = widget.view();
    view->selectRow(0);
    view->setFocus();
    // Emptied first, so text left by an earlier copy cannot pass the check.
    QApplication::clipboard()->clear();
    QTest::keySequence(view, QKeySequence::Copy);
    const QString text = QApplication::clipboard()->text();
    // The copied row joins its cells with tabs: name, then module type, then serial.
    QVERIFY2(text.contains(m.instance + QLatin1Char('\t') + m.devName + QLatin1Char('\t')
                           + m.serial),
             qPrintable(text));
}

void tst_OpenConnectionDialog::languageChangeReachesTitleAndHeaders()
{
    QTranslator russian;
    // When the variable is unset the directory becomes "/bin/translations", and the load most
    // likely fails and skips.
    const QString dir = QString::fromLocal8Bit(qgetenv("KA_BINARY_DIR")) + "/bin/translations";
    if (!russian.load(QStringLiteral("kaview_ru"), dir))
        QSKIP("no kaview_ru catalogue in the build");
    OpenConnectionDialog dialog;
    feed(dialog.devsWidget()->model(), DiscoveryRecords::record(freshName(QStringLiteral("l"))));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Installing a translator posts a LanguageChange event; processEvents delivers it to the
    // dialog before the texts are read.
    QCoreApplication::installTranslator(&russian);
    QCoreApplication::processEvents();
    const NetAutodiscoveryModel *model = dialog.devsWidget()->model();
    const QString title = dialog.windowTitle();
    const QString header = model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString();
    // The English caption can no longer be found once it is translated.
    const bool selectAllTranslated = !buttonWithText(dialog, QStringLiteral("Select All"));
    QHeaderView *headers = dialog.devsWidget()->view()->horizontalHeader();
    QStringList clipped;
    // The last, stretching column is left out; any other header narrower than its text's hint
    // counts as clipped.
    for (int column = 0; column < headers->count() - 1; ++column) {
        if (headers->sectionSize(column) < headers->sectionSizeHint(column))
            clipped << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    // Every value is taken first and checked only after the translator is removed, so the dialog's
    // return to English can be checked too.
    QCoreApplication::removeTranslator(&russian);
    QCoreApplication::processEvents();
    QVERIFY(title != QStringLiteral("Modules Selection"));
    QVERIFY(header != QStringLiteral("Module Network Name"));
    QVERIFY(selectAllTranslated);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(", "))));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Modules Selection"));
    QVERIFY(buttonWithText(dialog, QStringLiteral("Select All")));
}

void tst_OpenConnectionDialog::longNetworkNamesShowWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("shownFirst");
    // Two languages, two point sizes and two timings: eight data rows.
    for (const char *language : {"en", "ru"}) {
        for (int pt : {9, 12}) {
            QTest::addRow("%s %d pt, listed before the dialog shows", language, pt)
                    << language << pt << false;
            QTest::addRow("%s %d pt, listed while it is open", language, pt)
                    << language << pt << true;
        }
    }
}

// Twenty-four modules named as commissioning engineers name them: every
// name shows whole, and the dialog is as much wider as the name column
// grew, so that the columns after it keep the room they had with short
// names, as far as the screen allows.
void tst_OpenConnectionDialog::longNetworkNamesShowWhole()
{
    QFETCH(QString, language);
    QFETCH(int, pointSize);
    QFETCH(bool, shownFirst);
    QTranslator russian;
    if (language == QLatin1String("ru")) {
        const QString dir
                = qEnvironmentVariable("KA_BINARY_DIR") + QStringLiteral("/bin/translations");
        // Here the Russian catalogue is required: a failed load fails the row instead of skipping
        // it.
        QVERIFY(russian.load(QStringLiteral("kaview_ru"), dir));
        QCoreApplication::installTranslator(&russian);
    }
    const QFont saved = QApplication::font();
    // The translator and the font are restored on every return, including an early one after a
    // failed check.
    const auto restore = qScopeGuard([&] {
        QCoreApplication::removeTranslator(&russian);
        QApplication::setFont(saved);
    });
    QFont font = saved;
    font.setPointSize(pointSize);
    QApplication::setFont(font);
    // Narrow enough that the widened dialog still fits the test's screen.
    HLUiStateSettings::instance()->setValue(QStringLiteral("OpenConnectionDialog/DialogSize"),
                                            QSize(560, 420));
    // Where the columns after the name start, from the view's right edge.
    const auto roomAfterName = [](OpenConnectionDialog &dialog) {
        TableParamsView *view = dialog.devsWidget()->view();
        // Viewport width minus the left edge of column 2: the width left to column 2 and all
        // columns after it.
        return view->viewport()->width() - view->columnViewportPosition(2);
    };
    int shortRoom = 0;
    {
        // The baseline: the same number of modules, with short names.
        OpenConnectionDialog dialog;
        for (int i = 0; i < 24; ++i)
            feed(dialog.devsWidget()->model(),
                 DiscoveryRecords::record(freshName(QStringLiteral("acin-"))));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        shortRoom = roomAfterName(dialog);
    }
    // The baseline dialog may have stored its layout and size as it went; both are reset so the
    // long-name dialog starts where the baseline did.
    HLUiStateSettings::instance()->remove(QStringLiteral("NetAutodiscoveryDevsWidget"));
    HLUiStateSettings::instance()->setValue(QStringLiteral("OpenConnectionDialog/DialogSize"),
                                            QSize(560, 420));

    OpenConnectionDialog dialog;
    const auto listRack = [&] {
        for (int i = 0; i < 24; ++i) {
            DiscoveryRecords::Module m;
            // Row 0 gets "PXIN-Tessal-01 turbine T1 bearing housing " plus a serial; i / 8 + 1
            // gives T1 for rows 0 to 7, T2 for 8 to 15 and T3 for 16 to 23.
            m.instance = freshName(QStringLiteral("PXIN-Tessal-%1 turbine T%2 bearing housing ")
                                           .arg(i + 1, 2, 10, QLatin1Char('0'))
                                           .arg(i / 8 + 1));
            feed(dialog.devsWidget()->model(), DiscoveryRecords::record(m));
        }
    };
    // Rows go in either before the dialog is first laid out or while it is already on screen.
    if (!shownFirst)
        listRack();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (shownFirst)
        listRack();
    // Lets the resizing that follows the new rows take effect before anything is measured.
    QCoreApplication::processEvents();

    verifyTextsShowWhole(dialog);
    // A failed check inside the helper returns only from the helper, so the test stops here
    // itself.
    if (QTest::currentTestFailed())
        return;
    const int screen = dialog.screen()->availableGeometry().width();
    // Below the screen's available width, the dialog grew by as much as the name column, and the
    // room after the name equals the baseline; at the limit the dialog is only as wide as that
    // available width.
    if (dialog.width() < screen)
        QCOMPARE(roomAfterName(dialog), shortRoom);
    else
        QCOMPARE(dialog.width(), screen);
}

// A row's texts change while the dialog is open: a module's address comes
// after its row, and in a large font (14 pt) it is wider than its column
// starts.
void tst_OpenConnectionDialog::addressesToldLaterShowWhole()
{
    const QFont saved = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(saved); });
    QFont font = saved;
    font.setPointSize(14);
    QApplication::setFont(font);
    // The stored column layout is removed so the columns start at their default widths at this
    // font size.
    HLUiStateSettings::instance()->remove(QStringLiteral("NetAutodiscoveryDevsWidget"));
    HLUiStateSettings::instance()->setValue(QStringLiteral("OpenConnectionDialog/DialogSize"),
                                            QSize(560, 420));
    OpenConnectionDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QList<RecordPtr> rack;
    // The rows come while the dialog is open, without addresses.
    for (int i = 0; i < 8; ++i) {
        rack << DiscoveryRecords::record(freshName(QStringLiteral("acin-")));
        feed(dialog.devsWidget()->model(), rack.last());
    }
    QCoreApplication::processEvents();
    // The widening reached with names alone, before any address arrives.
    const int before = dialog.devsWidget()->widenedBy();
    for (int i = 0; i < rack.size(); ++i)
        rack.at(i)->updateHostAddress(QHostAddress(QStringLiteral("198.19.228.%1").arg(200 + i)));
    // Lets the view respond to the changed rows before measuring.
    QCoreApplication::processEvents();
    QCOMPARE(cell(dialog.devsWidget()->model(), 0, 4), QStringLiteral("198.19.228.200"));
    verifyTextsShowWhole(dialog);
    if (QTest::currentTestFailed())
        return;
    // The later, wider addresses must widen the dialog further than the names alone did.
    QVERIFY2(dialog.devsWidget()->widenedBy() > before, "the address column did not grow");
}

// Because widgets are included, QTEST_MAIN makes a QApplication for the tests.
QTEST_MAIN(tst_OpenConnectionDialog)
#include "tst_openconnectiondialog.moc"
