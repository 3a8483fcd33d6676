/*
 * Tests the unit selection widget. When editable, it offers a list of units in a combo box; when
 * read-only, it shows the current unit's symbol in a line edit. setUnits takes a config, the list
 * and an optional default. A default outside the list falls back to the first entry, and a current
 * unit still in the new list stays selected. unitChanged is expected for combo choices and setUnit
 * calls that change the unit, but not from setUnits or setDefaultUnit. UnitsTold records the units
 * each signal carries, so the order of signals can be compared by identity.
 */
#include "framework/config/hlconfig.h"
#include "framework/widgets/hlcombobox.h"
#include "framework/widgets/hlunitselectionwidget.h"
#include "measurement/core/units.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using TkMeas::Units;
using UnitList = QList<const TkMeas::Unit *>;

class tst_HLUnitSelectionWidget : public QObject
{
    Q_OBJECT

private slots:
    void defaultOutsideListSelectsFirst();
    void defaultInListIsShownFirst();
    void emptyListShowsNothing();
    void userChoiceEmits();
    void setUnitOutsideList();
    void readOnlyShowsSymbol();
    void defaultOnlyStored();
};

namespace {

// The units unitChanged named, in order.
struct UnitsTold
{
    // The connection has no context object, so the struct has to outlive any signal the widget
    // emits while it exists.
    explicit UnitsTold(HLUnitSelectionWidget &widget)
    {
        QObject::connect(&widget, &HLUnitSelectionWidget::unitChanged,
                         [this](const TkMeas::Unit &unit) { units.append(&unit); });
    }
    // Units are stored by address, because the tests compare them as pointers to the shared unit
    // objects.
    UnitList units;
};

} // namespace

void tst_HLUnitSelectionWidget::defaultOutsideListSelectsFirst()
{
    HLConfig config;
    HLUnitSelectionWidget widget;
    QSignalSpy spy(&widget, &HLUnitSelectionWidget::unitChanged);
    // s is not among Hz and kHz, so the default falls back to Hz, the first entry. Hz is then
    // selected without a signal.
    widget.setUnits(config, UnitList{&Units::Frequency::Hz(), &Units::Frequency::kHz()},
                    &Units::Time::s());
    QCOMPARE(widget.defaultUnit(), &Units::Frequency::Hz());
    QCOMPARE(widget.unit(), &Units::Frequency::Hz());
    QCOMPARE(widget.comboBox()->count(), 2);
    QCOMPARE(widget.comboBox()->currentIndex(), 0);
    QCOMPARE(widget.comboBox()->itemText(1), Units::Frequency::kHz().symbol());
    QCOMPARE(spy.count(), 0);

    // A default in the list is kept, and so is a current unit still listed.
    widget.setUnits(config, UnitList{&Units::Frequency::kHz(), &Units::Frequency::Hz()},
                    &Units::Frequency::kHz());
    QCOMPARE(widget.defaultUnit(), &Units::Frequency::kHz());
    QCOMPARE(widget.unit(), &Units::Frequency::Hz());
    QCOMPARE(widget.comboBox()->currentIndex(), 1);
    QCOMPARE(spy.count(), 0);
}

// A default that the list holds, not in its first place, is what a fresh
// widget shows, and what a widget whose unit left the list comes back to.
void tst_HLUnitSelectionWidget::defaultInListIsShownFirst()
{
    HLConfig config;
    HLUnitSelectionWidget widget;
    QSignalSpy spy(&widget, &HLUnitSelectionWidget::unitChanged);
    // With no current unit yet, the default s at index 1 is shown instead of the first entry.
    widget.setUnits(config, UnitList{&Units::Time::ms(), &Units::Time::s()}, &Units::Time::s());
    QCOMPARE(widget.unit(), &Units::Time::s());
    QCOMPARE(widget.comboBox()->currentIndex(), 1);
    QCOMPARE(widget.lineEdit()->text(), Units::Time::s().symbol());

    // s is not in the new list, so the widget goes to the default kHz, again at index 1 and still
    // without a signal.
    widget.setUnits(config, UnitList{&Units::Frequency::Hz(), &Units::Frequency::kHz()},
                    &Units::Frequency::kHz());
    QCOMPARE(widget.unit(), &Units::Frequency::kHz());
    QCOMPARE(widget.comboBox()->currentIndex(), 1);
    QCOMPARE(widget.lineEdit()->text(), Units::Frequency::kHz().symbol());
    QCOMPARE(spy.count(), 0);
}

void tst_HLUnitSelectionWidget::emptyListShowsNothing()
{
    HLConfig config;
    HLUnitSelectionWidget widget;
    QSignalSpy spy(&widget, &HLUnitSelectionWidget::unitChanged);
    // An empty list leaves both unit and default null, even when a default is given.
    widget.setUnits(config, UnitList(), &Units::Time::s());
    QCOMPARE(widget.unit(), nullptr);
    QCOMPARE(widget.defaultUnit(), nullptr);
    QCOMPARE(widget.comboBox()->count(), 0);
    QCOMPARE(widget.lineEdit()->text(), QString());
    QCOMPARE(spy.count(), 0);
}

void tst_HLUnitSelectionWidget::userChoiceEmits()
{
    HLConfig config;
    HLUnitSelectionWidget widget;
    // With no default given, the first entry s becomes current.
    widget.setUnits(config, UnitList{&Units::Time::s(), &Units::Time::ms()});
    QSignalSpy spy(&widget, &HLUnitSelectionWidget::unitChanged);
    const UnitsTold told(widget);
    // Changing the combo index counts as a user choice and emits once, with ms.
    widget.comboBox()->setCurrentIndex(1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(told.units, UnitList{&Units::Time::ms()});
    QCOMPARE(widget.unit(), &Units::Time::ms());
    QCOMPARE(widget.lineEdit()->text(), Units::Time::ms().symbol());
    // Setting the unit already shown emits nothing.
    widget.setUnit(Units::Time::ms());
    QCOMPARE(spy.count(), 1);
    // Setting s emits and moves the combo back to index 0.
    widget.setUnit(Units::Time::s());
    QCOMPARE(told.units, (UnitList{&Units::Time::ms(), &Units::Time::s()}));
    QCOMPARE(widget.comboBox()->currentIndex(), 0);
}

void tst_HLUnitSelectionWidget::setUnitOutsideList()
{
    HLConfig config;
    HLUnitSelectionWidget widget;
    widget.setUnits(config, UnitList{&Units::Time::s(), &Units::Time::ms()});
    QSignalSpy spy(&widget, &HLUnitSelectionWidget::unitChanged);
    const UnitsTold told(widget);
    // A unit outside the list is still taken: the combo selects nothing, so its index is -1, and
    // the line edit shows Hz.
    widget.setUnit(Units::Frequency::Hz());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(told.units, UnitList{&Units::Frequency::Hz()});
    QCOMPARE(widget.unit(), &Units::Frequency::Hz());
    QCOMPARE(widget.comboBox()->currentIndex(), -1);
    QCOMPARE(widget.lineEdit()->text(), Units::Frequency::Hz().symbol());
}

void tst_HLUnitSelectionWidget::readOnlyShowsSymbol()
{
    HLConfig config;
    HLUnitSelectionWidget widget;
    widget.setUnits(config, UnitList{&Units::Time::s()});
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QVERIFY(widget.comboBox()->isVisible());
    QVERIFY(!widget.lineEdit()->isVisible());
    // Read-only hides the combo and shows the line edit holding the current unit's symbol.
    widget.setReadOnly(true);
    QVERIFY(!widget.comboBox()->isVisible());
    QVERIFY(widget.lineEdit()->isVisible());
    QCOMPARE(widget.lineEdit()->text(), Units::Time::s().symbol());
    // Leaving read-only brings the combo back.
    widget.setReadOnly(false);
    QVERIFY(widget.comboBox()->isVisible());
}

// A default set on its own is only kept: the shown unit stays, nothing is told.
void tst_HLUnitSelectionWidget::defaultOnlyStored()
{
    HLConfig config;
    HLUnitSelectionWidget widget;
    widget.setUnits(config, UnitList{&Units::Time::s(), &Units::Time::ms()});
    QSignalSpy spy(&widget, &HLUnitSelectionWidget::unitChanged);
    widget.setDefaultUnit(Units::Time::ms());
    QCOMPARE(widget.defaultUnit(), &Units::Time::ms());
    QCOMPARE(widget.unit(), &Units::Time::s());
    QCOMPARE(widget.comboBox()->currentIndex(), 0);
    QCOMPARE(spy.count(), 0);
}

QTEST_MAIN(tst_HLUnitSelectionWidget)
#include "tst_hlunitselectionwidget.moc"
