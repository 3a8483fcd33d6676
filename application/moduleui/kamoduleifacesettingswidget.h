#pragma once

#include "framework/widgets/hlbasewidget.h"

class HLIPv4AddrEdit;
class HLServiceInstNameEdit;
class QCheckBox;
class QGroupBox;
class QLabel;

namespace TkMeas {
struct KaModuleIfaceSettings;
}

// A module's network interface settings: its network name, automatic IP
// configuration, and the manual address, mask and gateway.
class KaModuleIfaceSettingsWidget : public HLBaseWidget
{
    Q_OBJECT

public:
    explicit KaModuleIfaceSettingsWidget(QWidget *parent = nullptr);

    void setSettings(const TkMeas::KaModuleIfaceSettings &settings);
    // Leaves the port as it is.
    void getSettings(TkMeas::KaModuleIfaceSettings &settings) const;
    // The name fits one DNS label and, unless automatic, the three addresses
    // are valid.
    bool isValid() const;

signals:
    void settigsChanged();

public slots:
    void updateUiState();

protected:
    void retranslateUi() override;

private:
    QLabel *m_nameLabel;
    HLServiceInstNameEdit *m_instName;
    QCheckBox *m_autoIpEn;
    QGroupBox *m_manualIpGroup;
    QLabel *m_addrLabel;
    QLabel *m_maskLabel;
    QLabel *m_gateLabel;
    HLIPv4AddrEdit *m_ipAddr;
    HLIPv4AddrEdit *m_ipMask;
    HLIPv4AddrEdit *m_ipGate;
};
