#pragma once

#include "application/moduleui/kamodulemanualaddparamswidget.h"

class HLIPv4AddrEdit;

namespace TkMeas {
class DeviceInfo;
class KaDeviceRefIpAddr;
} // namespace TkMeas

// The IP-address parameters of a module entered by hand: its IPv4 address
// and the connection time-out. Remembers both.
class KaModuleManualAddIpAddrConfigWidget : public KaModuleManualAddParamsWidget
{
    Q_OBJECT

public:
    explicit KaModuleManualAddIpAddrConfigWidget(QWidget *parent = nullptr);
    ~KaModuleManualAddIpAddrConfigWidget() override;

    bool isOk() const;
    // A new reference for info; its address is null while the text is not a
    // valid address.
    TkMeas::KaDeviceRefIpAddr *createDeviceRef(const TkMeas::DeviceInfo &info) const;
    void setDeviceRef(const TkMeas::KaDeviceRefIpAddr &ref);

signals:
    void okStateChanged();

protected:
    void retranslateUi() override;

private:
    void updateUi();

    HLIPv4AddrEdit *m_ipAddr;
};
