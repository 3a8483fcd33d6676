#pragma once

#include "framework/deviceui/hldevicemanualaddstdwidget.h"

class HLComboBox;
class KaManualConnectionMethodUI;
class KaModuleManualAddIpAddrConfigWidget;
class KaModuleManualAddNetSvcConfigWidget;

namespace TkMeas {
class KaModuleInfo;
}

// A module entered by hand: its type and how to reach it, by network name or
// by IP address, each with its time-out. Remembers the method chosen last.
class KaModuleManualAddWidget : public HLDeviceManualAddStdWidget
{
    Q_OBJECT

public:
    // first is not used. contextRef, the reference of the configured device
    // being edited (or null), chooses the method and fills its widget.
    KaModuleManualAddWidget(QWidget *parent, QObject *first,
                            const QList<const TkMeas::DeviceTypeInfo *> &types,
                            const TkMeas::DeviceRef *contextRef, const QString &typesLabel);
    ~KaModuleManualAddWidget() override;

    static const KaManualConnectionMethodUI &netSvcConMethod();
    static const KaManualConnectionMethodUI &ipAddrConMethod();

    bool paramsValid() const override;
    TkMeas::DeviceRef *createDeviceRef() const override;

    const KaManualConnectionMethodUI *currentMethod() const;
    // The identity of created references: the chosen type, the serial (always
    // empty here), no firmware version or clock id. Null without a module type.
    std::unique_ptr<TkMeas::KaModuleInfo> moduleInfo() const;
    KaModuleManualAddNetSvcConfigWidget *netSvcWidget() const { return m_netSvcWidget; }
    KaModuleManualAddIpAddrConfigWidget *ipAddrWidget() const { return m_ipAddrWidget; }

protected:
    void retranslateUi() override;

private slots:
    void updateUi();

private:
    HLComboBox *m_conMethod;
    KaModuleManualAddIpAddrConfigWidget *m_ipAddrWidget;
    KaModuleManualAddNetSvcConfigWidget *m_netSvcWidget;
};
