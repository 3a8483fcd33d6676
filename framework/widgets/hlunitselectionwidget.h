/*
 * Declares the unit chooser; units are held by pointer and never owned, so each unit must outlive
 * the widget's use of it.
 */
#pragma once

#include "framework/widgets/hlbasewidget.h"

#include <QList>

class HLComboBox;
class HLConfig;
class QLineEdit;

namespace TkMeas {
class Unit;
}

// Chooses one physical unit from a list; in read-only mode it shows the
// unit's symbol in a line edit instead.
class HLUnitSelectionWidget : public HLBaseWidget
{
    Q_OBJECT

public:
    explicit HLUnitSelectionWidget(QWidget *parent = nullptr);

    const TkMeas::Unit *unit() const { return m_currentUnit; }
    const TkMeas::Unit *defaultUnit() const { return m_defaultUnit; }
    const QList<const TkMeas::Unit *> &units() const { return m_units; }
    bool isReadOnly() const { return m_readOnly; }
    HLComboBox *comboBox() const { return m_combo; }
    QLineEdit *lineEdit() const { return m_edit; }

signals:
    // Emitted after a user choice or setUnit changes the current unit, never by setUnits.
    void unitChanged(const TkMeas::Unit &unit);

public slots:
    void setDefaultUnit(const TkMeas::Unit &unit);
    // A default missing from the list becomes the list's first unit; an empty list clears both the
    // default and the current unit.
    void setUnits(HLConfig &config, const QList<const TkMeas::Unit *> &units,
                  const TkMeas::Unit *defaultUnit);
    void setUnits(HLConfig &config, const QList<const TkMeas::Unit *> &units);
    void setUnit(const TkMeas::Unit &unit);
    void setReadOnly(bool readOnly);

private slots:
    void onUnitChanged(int idx);

private:
    void rebuild();
    void showCurrent();

    HLConfig *m_config = nullptr;
    QList<const TkMeas::Unit *> m_units;
    const TkMeas::Unit *m_defaultUnit = nullptr;
    // Null until a unit is set, and again after an empty list.
    const TkMeas::Unit *m_currentUnit = nullptr;
    bool m_readOnly = false;
    // Set while the widget itself changes the combo, so the resulting index signals are ignored.
    bool m_updating = false;
    HLComboBox *m_combo;
    QLineEdit *m_edit;
};
