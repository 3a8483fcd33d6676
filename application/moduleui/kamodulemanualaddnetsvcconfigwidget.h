#pragma once

#include "application/moduleui/kamodulemanualaddparamswidget.h"

class QLineEdit;

namespace TkMeas {
class DeviceInfo;
class KaDeviceRefNetSvc;
} // namespace TkMeas

// The network-name parameters of a module entered by hand: its service
// instance name (one DNS label) and the connection time-out. Remembers both.
class KaModuleManualAddNetSvcConfigWidget : public KaModuleManualAddParamsWidget
{
    Q_OBJECT

public:
    explicit KaModuleManualAddNetSvcConfigWidget(QWidget *parent = nullptr);
    ~KaModuleManualAddNetSvcConfigWidget() override;

    bool isOk() const { return m_ok; }
    // References carry their fields from construction: a new one for info.
    TkMeas::KaDeviceRefNetSvc *createDeviceRef(const TkMeas::DeviceInfo &info) const;
    void setDeviceRef(const TkMeas::KaDeviceRefNetSvc &ref);

signals:
    void okStateChanged();

protected:
    void retranslateUi() override;

private slots:
    void updateUi();
    void checkOkState();

private:
    QLineEdit *m_instanceName;
    bool m_ok = false;
};
