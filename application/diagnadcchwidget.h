#pragma once

#include "framework/widgets/hlbasewidget.h"

#include <QPointer>
#include <QVector>

class ConditionLedIndicator;
class QDoubleSpinBox;
class QLabel;

namespace TkMeas {
class KaDiagnosticAdcChInfo;
struct KaDiagnosticAdcValue;
} // namespace TkMeas

// One diagnostic ADC channel of a module: its value with the unit and a lamp
// (green good, red fault, blue no valid value, off not reported).
class DiagnAdcChWidget : public HLBaseWidget
{
    Q_OBJECT

public:
    // The range the value box shows; a reading outside it is not shown as
    // a number at all rather than clamped to the edge.
    static constexpr double minValue = -999;
    static constexpr double maxValue = 999;

    explicit DiagnAdcChWidget(QWidget *parent = nullptr);
    ~DiagnAdcChWidget() override;

    // The channel and the form's label of this row (deleted with the row).
    void setChannel(const TkMeas::KaDiagnosticAdcChInfo *channel, QLabel *label);
    void updateValue(const QVector<TkMeas::KaDiagnosticAdcValue> &values);

    const TkMeas::KaDiagnosticAdcChInfo *channel() const { return m_channel; }
    QDoubleSpinBox *valueBox() const { return m_value; }
    ConditionLedIndicator *statusLed() const { return m_status; }

    void setVisible(bool visible) override;

protected:
    void retranslateUi() override;

private:
    enum class Reading { None, Good, Fault, Invalid, OutOfRange };

    void showReading(Reading reading, double value);
    QString statusText() const;

    QDoubleSpinBox *m_value;
    ConditionLedIndicator *m_status;
    const TkMeas::KaDiagnosticAdcChInfo *m_channel = nullptr;
    QPointer<QLabel> m_label;
    Reading m_reading = Reading::None;
    // The reading that did not fit the box, for its tool tip.
    double m_rawValue = 0;
};
