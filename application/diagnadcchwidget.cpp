/*
 * Shows one diagnostic ADC channel as a read-only spin box with the channel's unit, plus a
 * condition lamp beside it. setChannel binds the channel info and its form label. Each batch of
 * readings then goes to updateValue, which finds this channel's entry by number and sorts it into
 * a Reading. showReading puts that Reading into the box, the lamp and the tool tips. The Reading
 * and raw value are kept, so retranslateUi and statusText can rebuild the texts later in the
 * current language. Until setChannel is called, updateValue does nothing.
 */
#include "application/diagnadcchwidget.h"

#include "controls/conditionledindicator.h"
#include "measurement/core/unit.h"
#include "measurement/module/kadiagnosticadcchinfo.h"
#include "measurement/module/kamodulediagnostic.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace TkMeas;

namespace {

// The width the row may take at most, unless its text needs more.
constexpr int rowMaxWidth = 135;

} // namespace

DiagnAdcChWidget::DiagnAdcChWidget(QWidget *parent)
    : HLBaseWidget(parent)
    , m_value(new QDoubleSpinBox(this))
    , m_status(new ConditionLedIndicator(this))
{
    setObjectName(QStringLiteral("DiagnAdcChWidget"));
    resize(75, 32);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_value->setObjectName(QStringLiteral("value"));
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setReadOnly(true);
    m_value->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_value->setDecimals(3);
    m_value->setRange(minValue, maxValue);
    // QDoubleSpinBox shows its special value text while the value equals the minimum, so the box
    // starts out showing the "---" mark set in retranslateUi.
    m_value->setValue(minValue);
    layout->addWidget(m_value);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setEnabled(false);
    m_status->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(m_status);
    retranslateUi();
}

DiagnAdcChWidget::~DiagnAdcChWidget()
{
    // The label is deleted with the row. QPointer yields null if the label was already destroyed
    // elsewhere, and deleting null does nothing.
    delete m_label.data();
}

void DiagnAdcChWidget::setChannel(const KaDiagnosticAdcChInfo *channel, QLabel *label)
{
    m_channel = channel;
    m_label = label;
    // retranslateUi fills in the unit suffix and the label text now that a channel is known.
    retranslateUi();
}

void DiagnAdcChWidget::updateValue(const QVector<KaDiagnosticAdcValue> &values)
{
    if (!m_channel)
        return;
    const auto entry
            = std::find_if(values.cbegin(), values.cend(), [this](const KaDiagnosticAdcValue &v) {
                  // The reading's channel is converted to quint8 before it is compared with the
                  // channel info's number.
                  return quint8(v.channel) == m_channel->number();
              });
    // There is no entry for this channel, or the entry is not valid: the lamp goes to condition 4
    // and the box keeps whatever it showed before.
    if (entry == values.cend() || !entry->valid) {
        showReading(Reading::None, 0);
        return;
    }
    // A valid entry with flag1 clear counts as Invalid, so no number is shown.
    if (!entry->flag1) {
        showReading(Reading::Invalid, 0);
        return;
    }
    const double value = entry->value;
    // The lowest value is the box's "no value" mark, so it cannot show it either.
    if (!std::isfinite(value) || value <= minValue || value > maxValue) {
        // A reading of 1250 lands here and its tool tip names 1250. NaN and exactly -999 take this
        // path too, while exactly 999 is shown.
        showReading(Reading::OutOfRange, value);
        return;
    }
    // In range, flag2 chooses Fault over Good. Both show the number; only the lamp condition
    // differs.
    showReading(entry->flag2 ? Reading::Fault : Reading::Good, value);
}

void DiagnAdcChWidget::showReading(Reading reading, double value)
{
    // Stored before the switch so that statusText below describes this reading.
    m_reading = reading;
    m_rawValue = value;
    switch (reading) {
    case Reading::None:
        // The box keeps the last value it had.
        m_status->setCondition(4);
        break;
    case Reading::Good:
    case Reading::Fault:
        m_value->setValue(value);
        m_status->setCondition(reading == Reading::Fault ? 1 : 0);
        break;
    case Reading::Invalid:
    case Reading::OutOfRange:
        // Neither case shows a number. The raw value survives only in m_rawValue, for the
        // out-of-range tool tip.
        m_value->clear();
        m_status->setCondition(3);
        break;
    }
    // These three calls run again in retranslateUi, so tips and accessible name stay in step with
    // the reading.
    const QString text = statusText();
    m_status->setToolTip(text);
    m_status->setAccessibleName(text);
    m_value->setToolTip(text);
}

QString DiagnAdcChWidget::statusText() const
{
    switch (m_reading) {
    case Reading::None:
        return tr("Not reported by the module");
    case Reading::Good:
        return tr("Valid value");
    case Reading::Fault:
        return tr("Fault");
    case Reading::Invalid:
        return tr("No valid value");
    case Reading::OutOfRange:
        // The raw value is written with six significant digits and the bounds in the default
        // format, all in the current locale.
        return tr("Reading %1 is outside the range %2 to %3")
                .arg(QLocale().toString(m_rawValue, 'g', 6), QLocale().toString(minValue),
                     QLocale().toString(maxValue));
    }
    // Reached only for a value outside the enum's five cases.
    return QString();
}

void DiagnAdcChWidget::setVisible(bool visible)
{
    HLBaseWidget::setVisible(visible);
    // The form label follows its row's visibility, so a hidden row leaves no stray label in the
    // form.
    if (m_label)
        m_label->setVisible(visible);
}

void DiagnAdcChWidget::retranslateUi()
{
    m_value->setSpecialValueText(tr("---"));
    if (m_channel) {
        // The suffix and label text need a channel. Before setChannel, only the special text and
        // the tips are set.
        m_value->setSuffix(QStringLiteral(" ") + m_channel->unit().symbol());
        if (m_label)
            m_label->setText(m_channel->displayName());
    }
    const QString text = statusText();
    m_status->setToolTip(text);
    m_status->setAccessibleName(text);
    m_value->setToolTip(text);
    // The row is capped at 135 pixels unless its layout asks for more. For example, a long unit
    // suffix that makes the hint 150 raises the cap to 150.
    setMaximumWidth(std::max(rowMaxWidth, layout()->sizeHint().width()));
}
