/*
 * A combo-box editor for the window type of a math window configuration. setConfig fills the combo
 * with the configuration's allowed types, or with all types when it lists none, and follows its
 * modified signal. uiUpdate mirrors the stored type into the combo. setType sends the user's
 * choice back, either directly or through a change sink as a before/after pair. The m_updating
 * flag keeps the two directions from feeding each other.
 */
#include "framework/config/hlmathwindowconfigwidget.h"

#include "framework/config/hlconfigchangesink.h"
#include "framework/config/hlconfigmathwindow.h"
#include "framework/config/hlconfigmathwindowtypes.h"
#include "framework/widgets/hlcombobox.h"

#include <QHBoxLayout>

HLMathWindowConfigWidget::HLMathWindowConfigWidget(QWidget *parent)
    : QWidget(parent)
    , m_combo(new HLComboBox(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_combo);
    connect(m_combo, &HLComboBox::currentItemChanged, this, &HLMathWindowConfigWidget::setType);
}

void HLMathWindowConfigWidget::fillCombo()
{
    // Refilling changes the combo's current item, and the flag stops setType from writing that
    // back as an edit.
    m_updating = true;
    const QList<const HLConfigMathWindowType *> types = m_config && !m_config->types().isEmpty()
            ? m_config->types()
            : HLConfigMathWindowTypes::all();
    HLConfigMathWindowTypes::fillComboBox(m_combo, types);
    m_updating = false;
}

void HLMathWindowConfigWidget::setConfig(HLConfigMathWindow *config)
{
    // Drops the old configuration's connections so that its modified signal no longer drives this
    // widget.
    if (m_config)
        disconnect(m_config, nullptr, this, nullptr);
    m_config = config;
    fillCombo();
    if (m_config)
        connect(m_config, &HLConfigMathWindow::modified, this, &HLMathWindowConfigWidget::uiUpdate);
    uiUpdate();
}

void HLMathWindowConfigWidget::uiUpdate()
{
    if (m_updating || !m_config)
        return;
    m_updating = true;
    m_combo->setCurrentIndex(HLConfigMathWindowTypes::indexOf(m_combo, m_config->type()));
    m_updating = false;
}

void HLMathWindowConfigWidget::setType()
{
    if (m_updating || !m_config)
        return;
    const HLConfigMathWindowType *type
            = HLConfigMathWindowTypes::typeAt(m_combo, m_combo->currentIndex());
    // No edit is made when the row has no type or the type is already set, so choosing the same
    // type again changes nothing.
    if (!type || type == m_config->type())
        return;
    if (!m_sink) {
        m_config->setType(type);
        return;
    }
    // With a sink the object is left alone here. Two copies give the before and after states, and
    // the sink applies the edit.
    const HLConfigMathWindow current(*m_config);
    HLConfigMathWindow changed(*m_config);
    changed.setType(type);
    m_sink->applyConfigChange(current, changed);
}
