/*
 * Checks the table of interface UI entries against the measurement layer's interfaces, and checks
 * the standard identity form. The first case compares the table's order with usb, pci, pcie and
 * ethernet, pairs each entry with its interface by index, and renders every icon at 32 pixels. The
 * find case is data-driven, with one row per interface the measurement layer knows. It expects the
 * entry at that interface's index in all(), or null. The last case builds the form from a fixture
 * TestType and a DeviceInfo, then walks its form layout row by row and its outer layout item by
 * item.
 */
#include "framework/deviceui/hldeviceinterfaceui.h"
#include "framework/deviceui/hldeviceinterfaceuitypes.h"
#include "framework/deviceui/hldevicestdinfowidget.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceinterface.h"
#include "measurement/core/deviceinterfaces.h"

#include "deviceuifixture.h"

#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

// The interface icons and the identity form.
class tst_HLDeviceInterfaceUITypes : public QObject
{
    Q_OBJECT
private slots:
    void allInOrderWithIcons();
    void find_data();
    void find();
    void stdInfoWidgetRows();
};

void tst_HLDeviceInterfaceUITypes::allInOrderWithIcons()
{
    const QList<const HLDeviceInterfaceUI *> all = HLDeviceInterfaceUITypes::all();
    QCOMPARE(all,
             (QList<const HLDeviceInterfaceUI *>{
                     HLDeviceInterfaceUITypes::usb(), HLDeviceInterfaceUITypes::pci(),
                     HLDeviceInterfaceUITypes::pcie(), HLDeviceInterfaceUITypes::ethernet()}));
    // Same order as all(), so index i pairs a UI entry with the interface it has to wrap.
    const QList<const TkMeas::DeviceInterface *> ifaces{
            &TkMeas::DeviceInterfaces::usb(), &TkMeas::DeviceInterfaces::pci(),
            &TkMeas::DeviceInterfaces::pcie(), &TkMeas::DeviceInterfaces::ethernet()};
    // all has already been compared with a four-entry list, so i stays inside ifaces.
    for (int i = 0; i < all.size(); ++i)
        QVERIFY2(all.at(i)->iface() == *ifaces.at(i), qPrintable(ifaces.at(i)->id()));
    for (const HLDeviceInterfaceUI *ui : all) {
        QVERIFY2(!ui->icon().isNull(), qPrintable(ui->iface().id()));
        // QIcon::pixmap never scales up, so a smaller size here means the icon has no image as
        // large as 32 by 32.
        QCOMPARE(ui->icon().pixmap(32).size(), QSize(32, 32));
    }
    // PCI Express shows the PCI drawing.
    QCOMPARE(HLDeviceInterfaceUITypes::pcie()->icon().pixmap(32).toImage(),
             HLDeviceInterfaceUITypes::pci()->icon().pixmap(32).toImage());
    // Unlike the PCI pair, these two drawings have to differ.
    QVERIFY(HLDeviceInterfaceUITypes::usb()->icon().pixmap(32).toImage()
            != HLDeviceInterfaceUITypes::ethernet()->icon().pixmap(32).toImage());
}

void tst_HLDeviceInterfaceUITypes::find_data()
{
    QTest::addColumn<QString>("ifaceId");
    QTest::addColumn<int>("index"); // in all(), -1 for none
    // The ladder maps the four interfaces that have UI entries to their place in all(); for
    // example pcie gives 2, and any other interface keeps -1, so find must return null for it.
    for (const TkMeas::DeviceInterface *iface : TkMeas::DeviceInterfaces::all()) {
        int index = -1;
        if (*iface == TkMeas::DeviceInterfaces::usb())
            index = 0;
        else if (*iface == TkMeas::DeviceInterfaces::pci())
            index = 1;
        else if (*iface == TkMeas::DeviceInterfaces::pcie())
            index = 2;
        else if (*iface == TkMeas::DeviceInterfaces::ethernet())
            index = 3;
        // Naming the row by the interface id makes a failure name the interface.
        QTest::newRow(qPrintable(iface->id())) << iface->id() << index;
    }
}

void tst_HLDeviceInterfaceUITypes::find()
{
    QFETCH(QString, ifaceId);
    QFETCH(int, index);
    // find is given the registry's own object, looked up by id, so the comparison inside find goes
    // through the interface's equality.
    const TkMeas::DeviceInterface *iface = TkMeas::DeviceInterfaces::findById(ifaceId);
    QVERIFY(iface);
    const HLDeviceInterfaceUI *found = HLDeviceInterfaceUITypes::find(*iface);
    // A row with -1 expects nullptr; any other row expects the entry at that index of all().
    QCOMPARE(found, index < 0 ? nullptr : HLDeviceInterfaceUITypes::all().at(index));
}

void tst_HLDeviceInterfaceUITypes::stdInfoWidgetRows()
{
    // The fixture type has family famA and modification famA-2; the Device row shows the
    // modification, as the expected list below says.
    const TestType type(QStringLiteral("famA"), QStringLiteral("famA-2"));
    const TkMeas::DeviceInfo info(&type, QStringLiteral("SN-17"));
    // Null parent, so the widget stands alone on the stack and owns its layouts.
    HLDeviceStdInfoWidget widget(nullptr, &info);
    QCOMPARE(widget.objectName(), QStringLiteral("HLDeviceInfoWidget"));
    // The form has a fixed size of 214 by 292.
    QCOMPARE(widget.size(), QSize(214, 292));
    auto *form = widget.findChild<QFormLayout *>(QStringLiteral("paramLout"));
    QVERIFY(form);
    // addInfoRow appends after the two standard rows, Device and Serial Number, which is why
    // rowCount is 3.
    QLineEdit *extra = widget.addInfoRow(QStringLiteral("Extra"), QStringLiteral("x"));
    QCOMPARE(form->rowCount(), 3);
    const QStringList expected{QStringLiteral("famA-2"), QStringLiteral("SN-17"),
                               QStringLiteral("x")};
    for (int row = 0; row < 3; ++row) {
        // FieldRole gives the edit in each row; any row that is not a QLineEdit fails the QVERIFY
        // below.
        auto *edit = qobject_cast<QLineEdit *>(form->itemAt(row, QFormLayout::FieldRole)->widget());
        QVERIFY(edit);
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->text(), expected.at(row));
    }
    QVERIFY(extra->isReadOnly());
    const QStringList labels{QStringLiteral("Device"), QStringLiteral("Serial Number"),
                             QStringLiteral("Extra")};
    for (int row = 0; row < 3; ++row) {
        // labelForField finds the label that the form paired with the field, so the labels are
        // checked by pairing and not by position.
        auto *label = qobject_cast<QLabel *>(
                form->labelForField(form->itemAt(row, QFormLayout::FieldRole)->widget()));
        QVERIFY2(label, qPrintable(QString::number(row)));
        QCOMPARE(label->text(), labels.at(row));
    }
    // The form on top, the family's free area below it, and the spacer last
    // that keeps both up; three pixels above and below.
    auto *outer = qobject_cast<QVBoxLayout *>(widget.layout());
    QVERIFY(outer);
    QCOMPARE(outer->count(), 3);
    QCOMPARE(outer->itemAt(0)->layout(), form);
    QCOMPARE(outer->itemAt(1)->layout()->objectName(), QStringLiteral("secondLout"));
    QVERIFY(outer->itemAt(2)->spacerItem());
    QVERIFY(outer->itemAt(2)->spacerItem()->expandingDirections() & Qt::Vertical);
    QCOMPARE(outer->contentsMargins().top(), 3);
    QCOMPARE(outer->contentsMargins().bottom(), 3);

    // Without an info the rows are there, empty.
    HLDeviceStdInfoWidget empty(nullptr, nullptr);
    // With a null info the form still builds its two standard rows; no extra row was added here,
    // so there are 2 edits.
    QCOMPARE(empty.findChildren<QLineEdit *>().size(), 2);
}

QTEST_MAIN(tst_HLDeviceInterfaceUITypes)
#include "tst_hldeviceinterfaceuitypes.moc"
