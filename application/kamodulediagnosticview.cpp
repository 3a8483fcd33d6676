/*
 * Holds one diagnostic ADC widget in a vertical layout and feeds it from a module's poll task.
 * Connection changes enable or disable the widget, a new device is handed to it, and each
 * diagnostic update passes its ADC values on.
 */
#include "application/kamodulediagnosticview.h"

#include "application/diagnadcviewwidget.h"
#include "application/kadevicepolltask.h"

#include "measurement/module/kamodulediagnostic.h"

#include <QVBoxLayout>

using namespace TkMeas;

KaModuleDiagnosticView::KaModuleDiagnosticView(QWidget *parent)
    : HLBaseWidget(parent)
    , m_adc(new DiagnAdcViewWidget(this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KaModuleDiagnosticView"));
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_adc->setObjectName(QStringLiteral("diagnosticAdc"));
    layout->addWidget(m_adc);
}

// Each call adds its own connections and none are removed, so a second call would deliver every
// update twice.
void KaModuleDiagnosticView::setTask(KaDevicePollTask *task)
{
    connect(task, &KaDevicePollTask::connectionStatusChanged, this,
            &KaModuleDiagnosticView::updateConStatus);
    connect(task, &KaDevicePollTask::deviceUpdated, this, &KaModuleDiagnosticView::updateDevice);
    connect(task, &KaDevicePollTask::moduleDiagnosticUpdated, this,
            &KaModuleDiagnosticView::updateModuleDiagnostic);
}

// Any status other than Connected disables the widget; its last values are not cleared.
void KaModuleDiagnosticView::updateConStatus(KaDeviceConnectionStatus status)
{
    m_adc->setEnabled(status.status == KaDeviceConnectionStatus::Connected);
}

void KaModuleDiagnosticView::updateDevice(QSharedPointer<KaModule> kaDev)
{
    m_adc->setDevice(kaDev);
}

void KaModuleDiagnosticView::updateModuleDiagnostic(QSharedPointer<KaModuleDiagnostic> diagn)
{
    // A null diagnostic is ignored and the earlier values stay shown.
    if (diagn)
        m_adc->updateValues(diagn->adcValues);
}
