/*
 * Keeps a list of unit pointers with a default and a current unit, and shows the current one in a
 * combo box and in a read-only line edit, only one of which is visible. rebuild and showCurrent
 * set m_updating while they change the combo, so onUnitChanged ignores the index signals they
 * cause. A user choice or setUnit changes the current unit and emits unitChanged; setUnits never
 * emits.
 */
#include "framework/widgets/hlunitselectionwidget.h"

#include "framework/widgets/hlcombobox.h"
#include "measurement/core/unit.h"

#include <QHBoxLayout>
#include <QLineEdit>

HLUnitSelectionWidget::HLUnitSelectionWidget(QWidget *parent)
    : HLBaseWidget(parent)
    , m_combo(new HLComboBox(this))
    , m_edit(new QLineEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_combo);
    layout->addWidget(m_edit);
    // The edit appears only in read-only mode, in place of the combo.
    m_edit->setReadOnly(true);
    m_edit->hide();
    connect(m_combo, &HLComboBox::currentItemChanged, this, &HLUnitSelectionWidget::onUnitChanged);
}

static QString symbolOf(const TkMeas::Unit *unit)
{
    return unit ? unit->symbol() : QString();
}

void HLUnitSelectionWidget::setDefaultUnit(const TkMeas::Unit &unit)
{
    // Only the stored pointer changes; nothing is redrawn, and the next setUnits overwrites it
    // with its own argument.
    m_defaultUnit = &unit;
}

void HLUnitSelectionWidget::setUnits(HLConfig &config, const QList<const TkMeas::Unit *> &units,
                                     const TkMeas::Unit *defaultUnit)
{
    m_config = &config;
    m_defaultUnit = defaultUnit;
    if (units != m_units)
        m_units = units;
    if (m_units.isEmpty()) {
        m_defaultUnit = nullptr;
        m_currentUnit = nullptr;
    } else {
        // The default falls back to the first unit, and a current unit still in the new list is
        // kept. For the list [m, cm] with no default and no current unit, both become m.
        if (!m_units.contains(m_defaultUnit))
            m_defaultUnit = m_units.first();
        if (!m_units.contains(m_currentUnit))
            m_currentUnit = m_defaultUnit;
    }
    rebuild();
    showCurrent();
}

void HLUnitSelectionWidget::setUnits(HLConfig &config, const QList<const TkMeas::Unit *> &units)
{
    setUnits(config, units, nullptr);
}

void HLUnitSelectionWidget::rebuild()
{
    m_updating = true;
    m_combo->clear();
    for (const TkMeas::Unit *unit : qAsConst(m_units))
        m_combo->addItem(symbolOf(unit));
    // indexOf gives -1 for a null or unlisted current unit, which leaves the combo with no
    // selection.
    m_combo->setCurrentIndex(m_units.indexOf(m_currentUnit));
    m_updating = false;
}

void HLUnitSelectionWidget::showCurrent()
{
    m_updating = true;
    m_combo->setCurrentIndex(m_units.indexOf(m_currentUnit));
    m_edit->setText(symbolOf(m_currentUnit));
    m_updating = false;
}

void HLUnitSelectionWidget::onUnitChanged(int idx)
{
    // Index -1 arrives when the combo is cleared.
    if (m_updating || idx < 0 || idx >= m_units.size())
        return;
    const TkMeas::Unit *unit = m_units.at(idx);
    if (unit == m_currentUnit)
        return;
    m_currentUnit = unit;
    showCurrent();
    emit unitChanged(*unit);
}

void HLUnitSelectionWidget::setUnit(const TkMeas::Unit &unit)
{
    // The unit need not be in the list; if it is not, the combo shows no selection while the edit
    // still shows its symbol.
    if (&unit == m_currentUnit)
        return;
    m_currentUnit = &unit;
    showCurrent();
    emit unitChanged(unit);
}

void HLUnitSelectionWidget::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    m_combo->setVisible(!readOnly);
    m_edit->setVisible(readOnly);
}
