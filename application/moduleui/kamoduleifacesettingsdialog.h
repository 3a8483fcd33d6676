#pragma once

#include "framework/widgets/hldialog.h"

class HLConfigDevice;
class KaModuleIfaceSettingsWidget;
class QAction;
class QDialogButtonBox;
class QPushButton;

namespace TkMeas {
class DeviceRef;
struct KaModuleIfaceSettings;
} // namespace TkMeas

// Reads and writes the network interface settings of one module: read at
// the first show and on demand (Ctrl+R), written on demand (Ctrl+W) only
// while the fields are valid; a successful write closes the dialog.
class KaModuleIfaceSettingsDialog : public HLDialog
{
    Q_OBJECT

public:
    // ref and configDevice (may be null) are not owned and must outlive the
    // dialog.
    KaModuleIfaceSettingsDialog(QWidget *parent, const TkMeas::DeviceRef *ref,
                                HLConfigDevice *configDevice);
    ~KaModuleIfaceSettingsDialog() override;

    bool written() const { return m_written; }
    KaModuleIfaceSettingsWidget *settingsWidget() const { return m_settings; }
    QAction *writeAction() const { return m_writeAction; }
    QAction *readAction() const { return m_readAction; }
    QPushButton *writeButton() const { return m_writeButton; }
    QPushButton *readButton() const { return m_readButton; }

    // How long a write waits for the module to restart; for tests.
    void setRestartWait(int ms) { m_restartWaitMs = ms; }

    // The reference the configured device should take after settings were
    // written, or null when the current one still holds: an address reference
    // whose address changed, a network-name one whose (non-empty) name did.
    static TkMeas::DeviceRef *changedDeviceRef(const TkMeas::DeviceRef &current,
                                               const TkMeas::KaModuleIfaceSettings &written);

protected:
    bool enterKeyAccepts() const override { return false; }
    void showEvent(QShowEvent *event) override;
    void retranslateUi() override;

private slots:
    void readSettigs();
    void writeSettigs();
    void updateUiState();

private:
    // Gives the configured device the reference that finds the module with
    // its new settings.
    void applyToConfigDevice(const TkMeas::KaModuleIfaceSettings &written);

    KaModuleIfaceSettingsWidget *m_settings;
    QDialogButtonBox *m_buttonBox;
    const TkMeas::DeviceRef *m_ref;
    HLConfigDevice *m_configDevice;
    bool m_written = false;
    bool m_shown = false;
    int m_restartWaitMs;
    QAction *m_writeAction;
    QAction *m_readAction;
    QPushButton *m_writeButton;
    QPushButton *m_readButton;
};
