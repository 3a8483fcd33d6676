/*
 * Tests the standard manual-add widget, built through make with a fixed list label, the ethernet
 * interface, an optional edited reference and an optional serial field. The widget's last pick is
 * kept in UI-state settings under the group HLDeviceManualAddStdWidget, with the key
 * DeviceModification_ followed by the family name. init clears that group before every test
 * function and every data row, so no pick leaks from one case into the next. The cases cover
 * hiding the list for a single type, remembering and preselecting the pick, the edited reference
 * taking precedence, createDeviceRef, the validity and type signals, refilling through
 * setDeviceTypes, and where extra parameter widgets go.
 */
#include "framework/deviceui/hldevicemanualaddstdwidget.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "framework/widgets/hllineedit.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceinterface.h"
#include "measurement/core/deviceref.h"
#include "measurement/core/devicerefmethod.h"
#include "measurement/core/devicerefmethods.h"

#include "deviceuifixture.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

class tst_HLDeviceManualAddStdWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void singleTypeShowsNoList();
    void choiceRemembered_data();
    void choiceRemembered();
    void editedDeviceWins();
    void createdReference();
    void okStateEmittedOnChange();
    void setDeviceTypes();
    void paramsWidgetPlace();

private:
    using Widget = HLDeviceManualAddStdWidget;
    // By default there is no edited reference and no serial field; the interface is always
    // ethernet.
    std::unique_ptr<Widget> make(const QList<const TkMeas::DeviceTypeInfo *> &types,
                                 const TkMeas::DeviceRef *edited = nullptr, bool serial = false)
    {
        return std::make_unique<Widget>(nullptr, types, QStringLiteral("Module modifications"),
                                        &TkMeas::DeviceInterfaces::ethernet(), edited, serial);
    }
    QListWidget *list(Widget &w)
    {
        return w.findChild<QListWidget *>(QStringLiteral("typesListWgt"));
    }
    QLabel *label(Widget &w) { return w.findChild<QLabel *>(QStringLiteral("typesLbl")); }

    QTemporaryDir m_home;
    const TestType a1{QStringLiteral("famA"), QStringLiteral("famA-1")};
    const TestType a2{QStringLiteral("famA"), QStringLiteral("famA-2")};
    const TestType a3{QStringLiteral("famA"), QStringLiteral("famA-3")};
    QList<const TkMeas::DeviceTypeInfo *> three{&a1, &a2, &a3};
};

void tst_HLDeviceManualAddStdWidget::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Points settings at the temporary directory before any widget reads a stored pick.
    useTemporarySettings(m_home);
}

void tst_HLDeviceManualAddStdWidget::init()
{
    // An empty key removes every key under the settings' current group.
    HLUiStateWidgetSettings(QStringLiteral("HLDeviceManualAddStdWidget"))
            .settings()
            ->remove(QString());
}

void tst_HLDeviceManualAddStdWidget::singleTypeShowsNoList()
{
    {
        auto w = make({&a2});
        QCOMPARE(w->objectName(), QStringLiteral("HLDeviceManualAddStdWidget"));
        QVERIFY(list(*w)->isHidden());
        QVERIFY(label(*w)->isHidden());
        QCOMPARE(w->currentDeviceType(), &a2);
        QVERIFY(w->serial().isEmpty());
    }
    HLUiStateWidgetSettings store(QStringLiteral("HLDeviceManualAddStdWidget"));
    // With a single type there is no pick to make, and nothing is written when the widget goes.
    QVERIFY(store.settings()->allKeys().isEmpty());
}

void tst_HLDeviceManualAddStdWidget::choiceRemembered_data()
{
    QTest::addColumn<int>("count"); // of the first types offered
    QTest::addColumn<QString>("stored"); // empty: nothing stored
    QTest::addColumn<int>("expectedRow");
    QTest::newRow("nothing stored") << 3 << QString() << 0;
    QTest::newRow("third picked last") << 3 << QStringLiteral("famA-3") << 2;
    QTest::newRow("stored name gone") << 3 << QStringLiteral("famA-9") << 0;
    // The fewest that make a list to choose from.
    QTest::newRow("two, nothing stored") << 2 << QString() << 0;
    QTest::newRow("two, second picked last") << 2 << QStringLiteral("famA-2") << 1;
}

void tst_HLDeviceManualAddStdWidget::choiceRemembered()
{
    QFETCH(int, count);
    QFETCH(QString, stored);
    QFETCH(int, expectedRow);
    // The first count of famA-1, famA-2 and famA-3.
    const QList<const TkMeas::DeviceTypeInfo *> types = three.mid(0, count);
    if (!stored.isEmpty())
        HLUiStateWidgetSettings(QStringLiteral("HLDeviceManualAddStdWidget"))
                .setValue(QStringLiteral("DeviceModification_famA"), stored);
    auto w = make(types);
    QVERIFY(!list(*w)->isHidden());
    QCOMPARE(label(*w)->text(), QStringLiteral("Module modifications"));
    QCOMPARE(list(*w)->count(), count);
    QCOMPARE(list(*w)->currentRow(), expectedRow);
    QCOMPARE(w->currentDeviceType(), types.at(expectedRow));

    // The pick is stored when the widget goes and preselected next time.
    const int picked = expectedRow == 1 ? 0 : 1;
    list(*w)->setCurrentRow(picked);
    // Destroying the widget is what stores the pick.
    w.reset();
    QCOMPARE(HLUiStateWidgetSettings(QStringLiteral("HLDeviceManualAddStdWidget"))
                     .value(QStringLiteral("DeviceModification_famA"))
                     .toString(),
             types.at(picked)->deviceModificationName());
    // A fresh widget reads the pick just stored.
    QCOMPARE(make(types)->currentDeviceType(), types.at(picked));
}

void tst_HLDeviceManualAddStdWidget::editedDeviceWins()
{
    HLUiStateWidgetSettings(QStringLiteral("HLDeviceManualAddStdWidget"))
            .setValue(QStringLiteral("DeviceModification_famA"), QStringLiteral("famA-1"));
    // The store says famA-1 and make passes ethernet, yet the edited reference's type, serial and
    // usb interface win.
    const TkMeas::DeviceRef edited(TkMeas::DeviceInfo(&a3, QStringLiteral("SN-5")),
                                   TkMeas::DeviceInterfaces::usb(),
                                   TkMeas::DeviceRefMethods::serialNumber());
    auto w = make(three, &edited, true);
    QCOMPARE(w->currentDeviceType(), &a3);
    QCOMPARE(w->serial(), QStringLiteral("SN-5"));
    QCOMPARE(w->deviceInterface(), &TkMeas::DeviceInterfaces::usb());
}

void tst_HLDeviceManualAddStdWidget::createdReference()
{
    auto plain = make(three);
    list(*plain)->setCurrentRow(2);
    // createDeviceRef hands over a new reference; the unique_ptr deletes it.
    std::unique_ptr<TkMeas::DeviceRef> ref(plain->createDeviceRef());
    QVERIFY(ref);
    QCOMPARE(ref->info()->type(), &a3);
    QVERIFY(ref->info()->serial().isEmpty());
    QCOMPARE(*ref->method(), TkMeas::DeviceRefMethods::serialNumber());
    QCOMPARE(*ref->interface(), TkMeas::DeviceInterfaces::ethernet());
    // A plain reference has no flags and no parent.
    QCOMPARE(ref->flags(), 0);
    QVERIFY(!ref->parent());

    auto withSerial = make({&a1}, nullptr, true);
    // The HLLineEdit exists only because serial was true.
    auto *edit = withSerial->findChild<HLLineEdit *>();
    QVERIFY(edit);
    edit->setText(QStringLiteral("A-42"));
    ref.reset(withSerial->createDeviceRef());
    QCOMPARE(ref->info()->serial(), QStringLiteral("A-42"));

    // No type to build from: no reference.
    QVERIFY(!make({})->createDeviceRef());
}

// Emits the validity through the base's check, as a family's widget does.
class CheckingWidget : public HLDeviceManualAddStdWidget
{
public:
    using HLDeviceManualAddStdWidget::checkOkState;
    using HLDeviceManualAddStdWidget::HLDeviceManualAddStdWidget;
};

void tst_HLDeviceManualAddStdWidget::okStateEmittedOnChange()
{
    // An empty label text makes the label fall back to Device type, as the last check shows.
    CheckingWidget w(nullptr, three, QString(), &TkMeas::DeviceInterfaces::ethernet(), nullptr,
                     true);
    QSignalSpy okSpy(&w, &HLDeviceManualAddWidget::paramsStateChanged);
    QSignalSpy typeSpy(&w, &HLDeviceManualAddStdWidget::devTypeChanged);
    QVERIFY(w.paramsValid());
    // The first check emits the validity; the second, with nothing changed, emits nothing.
    w.checkOkState();
    QCOMPARE(okSpy.count(), 1);
    QCOMPARE(okSpy.at(0).at(0).toBool(), true);
    w.checkOkState();
    // Typing keeps the parameters valid, so no new emission follows.
    w.findChild<HLLineEdit *>()->setText(QStringLiteral("x"));
    QCOMPARE(okSpy.count(), 1);
    // A row change emits devTypeChanged exactly once.
    list(w)->setCurrentRow(2);
    QCOMPARE(typeSpy.count(), 1);
    QCOMPARE(label(w)->text(), QStringLiteral("Device type"));
}

void tst_HLDeviceManualAddStdWidget::setDeviceTypes()
{
    auto w = make(three);
    QSignalSpy typeSpy(w.get(), &HLDeviceManualAddStdWidget::devTypeChanged);
    list(*w)->setCurrentRow(1);
    // Cleared so that only what setDeviceTypes emits is counted.
    typeSpy.clear();
    // The same list changes nothing, not even the current row.
    w->setDeviceTypes(three, QStringLiteral("famA-3"));
    QCOMPARE(w->currentDeviceType(), &a2);
    // A new one refills without a signal.
    w->setDeviceTypes({&a3, &a1}, QStringLiteral("famA-1"));
    QCOMPARE(list(*w)->count(), 2);
    // The name given preselects famA-1, although it is second in the new list.
    QCOMPARE(w->currentDeviceType(), &a1);
    QCOMPARE(typeSpy.count(), 0);
    // Down to one type, the list hides and that type stays current.
    w->setDeviceTypes({&a1}, QString());
    QVERIFY(list(*w)->isHidden());
    QCOMPARE(w->currentDeviceType(), &a1);
}

void tst_HLDeviceManualAddStdWidget::paramsWidgetPlace()
{
    auto w = make(three);
    // Looked up by object name; null if no such layout exists.
    auto *layout = w->findChild<QVBoxLayout *>(QStringLiteral("verticalLayout"));
    // No parent; once inserted into the layout the widgets are reparented to w and deleted with
    // it.
    auto *first = new QWidget;
    auto *second = new QWidget;
    w->insertParamsWidget(first);
    w->insertParamsWidget(second);
    // After the parameter form, in insertion order, before the type label.
    QCOMPARE(layout->indexOf(first), 1);
    QCOMPARE(layout->indexOf(second), 2);
    QCOMPARE(layout->indexOf(label(*w)), 3);
}

QTEST_MAIN(tst_HLDeviceManualAddStdWidget)
#include "tst_hldevicemanualaddstdwidget.moc"
