#pragma once

#include "framework/devices/hldeviceplugin.h"
#include "framework/widgets/hldialog.h"
#include "measurement/core/devicetypeseries.h"

#include <QHash>
#include <QList>
#include <QMetaType>

class HLConfigDevice;
class HLDeviceManualAddWidget;
class QBoxLayout;
class QComboBox;
class QDialogButtonBox;
class QPushButton;

namespace TkMeas {
class DeviceRef;
}

Q_DECLARE_METATYPE(const TkMeas::DeviceTypeSeries *)
Q_DECLARE_METATYPE(const HLDevicePlugin *)

// Adds a device by hand: the user picks a series and a device family, fills
// in the family's own parameters, may check the connection and edit the
// device's interface settings, and gets a device reference back. Remembers
// the family chosen last.
class HLDeviceManualAddDialog : public HLDialog
{
    Q_OBJECT

public:
    // plugins: the families offered, not owned. context and editedDevice
    // (null for a new device) are passed on to the plugins.
    HLDeviceManualAddDialog(QWidget *parent, const QList<HLDevicePlugin *> &plugins,
                            QObject *context = nullptr, HLConfigDevice *editedDevice = nullptr);
    ~HLDeviceManualAddDialog() override;

    const HLDevicePlugin *currentPlugin() const;
    HLDeviceManualAddWidget *currentWidget() const { return m_widget; }
    // A new reference from the entered parameters, owned by the caller;
    // null when there is none.
    TkMeas::DeviceRef *createDeviceRef() const;

    QPushButton *okButton() const;
    QPushButton *checkConnectionButton() const { return m_checkButton; }
    QPushButton *ifaceSettingsButton() const { return m_ifaceButton; }

    static const char *checkConnectionOpId() { return "hl_devref_check_con"; }

public slots:
    void accept() override;

protected:
    void retranslateUi() override;

private slots:
    void updateCurSeriesDevs();
    void updateCurWgt();
    void updateAcceptState();
    void checkConnection();
    void startIfaceSettingsDialog();

private:
    QHash<const TkMeas::DeviceTypeSeries *, QList<const HLDevicePlugin *>> m_seriesPlugins;
    QObject *m_context;
    HLConfigDevice *m_editedDevice;
    QComboBox *m_seriesCombo = nullptr;
    QComboBox *m_pluginCombo = nullptr;
    QBoxLayout *m_widgetLayout = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QPushButton *m_checkButton = nullptr;
    QPushButton *m_ifaceButton = nullptr;
    HLDeviceManualAddWidget *m_widget = nullptr;
};
