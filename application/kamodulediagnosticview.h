#pragma once

#include "application/kadeviceconnectionstatus.h"
#include "framework/widgets/hlbasewidget.h"

#include <QSharedPointer>

class DiagnAdcViewWidget;
class KaDevicePollTask;

namespace TkMeas {
class KaModule;
struct KaModuleDiagnostic;
} // namespace TkMeas

// The diagnostic part of a module view: the module's diagnostic ADC
// channels, enabled while the module is connected and keeping its last
// values otherwise.
class KaModuleDiagnosticView : public HLBaseWidget
{
    Q_OBJECT

public:
    explicit KaModuleDiagnosticView(QWidget *parent = nullptr);

    // Once, by the module view.
    void setTask(KaDevicePollTask *task);

    DiagnAdcViewWidget *adcView() const { return m_adc; }

private slots:
    void updateConStatus(KaDeviceConnectionStatus status);
    void updateDevice(QSharedPointer<TkMeas::KaModule> kaDev);
    void updateModuleDiagnostic(QSharedPointer<TkMeas::KaModuleDiagnostic> diagn);

private:
    DiagnAdcViewWidget *m_adc;
};
