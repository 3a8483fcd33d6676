#pragma once

#include "framework/widgets/hlbasewidget.h"

#include <QList>
#include <QSharedPointer>
#include <QVector>

class DiagnAdcChWidget;
class QFormLayout;
class QGroupBox;

namespace TkMeas {
class KaModule;
struct KaDiagnosticAdcValue;
} // namespace TkMeas

// The "Diagnostic ADCs" group: a row per diagnostic ADC channel of the
// connected module's type, rebuilt on every connection.
class DiagnAdcViewWidget : public HLBaseWidget
{
    Q_OBJECT

public:
    explicit DiagnAdcViewWidget(QWidget *parent = nullptr);

    void setDevice(const QSharedPointer<TkMeas::KaModule> &module);
    void updateValues(const QVector<TkMeas::KaDiagnosticAdcValue> &values);

    const QList<DiagnAdcChWidget *> &rows() const { return m_rows; }

protected:
    void retranslateUi() override;

private:
    QGroupBox *m_group;
    QList<DiagnAdcChWidget *> m_rows;
    QFormLayout *m_form = nullptr;
};
