#pragma once

#include "application/kadeviceconnectionstatus.h"
#include "framework/widgets/hlbasewidget.h"

#include <QSharedPointer>

class ConditionLedIndicator;
class KaDevicePollTask;
class QLabel;

namespace TkMeas {
class DeviceRef;
struct KaModuleDiagnostic;
struct KaModuleState;
} // namespace TkMeas

// The top of a module column: the module's type and instance name, a lamp
// for the connection and one for the module's own faults and warnings.
class KaModuleViewHeader : public HLBaseWidget
{
    Q_OBJECT

public:
    explicit KaModuleViewHeader(QWidget *parent = nullptr);

    // Once, by the module view.
    void setTask(const TkMeas::DeviceRef *ref, KaDevicePollTask *task);
    void setConStatus(const KaDeviceConnectionStatus &status);

    QLabel *moduleLabel() const { return m_moduleLbl; }
    ConditionLedIndicator *conStatusLed() const { return m_conStatusLed; }
    ConditionLedIndicator *faultLed() const { return m_faultLed; }

private slots:
    void updateModuleState(QSharedPointer<TkMeas::KaModuleState> state);
    void updateModuleDiagnostic(QSharedPointer<TkMeas::KaModuleDiagnostic> diagn);

protected:
    void retranslateUi() override;
    void changeEvent(QEvent *event) override;

private:
    void updateModuleLabel();
    void fitModuleLabel();
    void updateStatusLed();
    void updateFaultLed();

    QLabel *m_slotLbl;
    QLabel *m_moduleLbl;
    ConditionLedIndicator *m_conStatusLed;
    ConditionLedIndicator *m_faultLed;
    QString m_instanceName;
    QString m_modificationName;
    // A type the identity numbers do not name.
    bool m_unknownType = false;
    int m_status = KaDeviceConnectionStatus::Disconnected;
    TkError m_error;
    QSharedPointer<TkMeas::KaModuleState> m_state;
    QSharedPointer<TkMeas::KaModuleDiagnostic> m_diagnostic;
};
