#pragma once

#include "framework/widgets/hldialog.h"
#include "measurement/core/tkerror.h"

#include <QList>
#include <QMessageBox>
#include <QSharedPointer>

#include <functional>

class HLConfigDevice;
class HLConfigDeviceStateRef;
class HLConfigDevicesCtl;
class HLDeviceConAppendModel;
class HLDeviceConModelItem;
class HLDeviceConfigStateModel;
class HLDeviceInfoWidgetStack;
class QAction;
class QSplitter;
class QToolBar;
class QTreeView;

namespace TkMeas {
class DeviceRef;
} // namespace TkMeas

// Brings the configured devices in line with the detected ones: adds the
// detected devices the user ticked, gives a configured device the reference
// of another detected device, removes configured devices, and opens a
// detected device's interface settings. Every change is an undoable
// operation of the program's modification tracker, whose configuration the
// owner sets to the controller's. The owner hands in the detected devices
// and refreshes them on refreshDevicesReq().
class HLDeviceListSyncDialog : public HLDialog
{
    Q_OBJECT

public:
    using Records = QList<QSharedPointer<HLConfigDeviceStateRef>>;
    // Asks a yes-or-no question; the answer is QMessageBox::Yes or No.
    using Question = std::function<QMessageBox::StandardButton(
            QWidget *parent, const QString &title, const QString &text)>;
    // Runs a dialog modally and gives its result.
    using DialogRunner = std::function<int(QDialog *dialog)>;

    // ctl is not owned and must outlive the dialog.
    explicit HLDeviceListSyncDialog(HLConfigDevicesCtl *ctl, QWidget *parent = nullptr);
    ~HLDeviceListSyncDialog() override;

    void setDetectedDevices(const Records &records);
    const Records &detectedDevices() const { return m_detected; }
    void setEditingAllowed(bool allowed);
    bool isEditingAllowed() const { return m_editingAllowed; }

    // For hosts and tests that answer instead of the user.
    void setQuestion(Question question) { m_question = std::move(question); }
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    // A new reference for the configuration, owned by the caller; null when
    // no plugin serves ref.
    TkMeas::DeviceRef *configRefFor(const TkMeas::DeviceRef *ref) const;
    // Adds a configured device for ref; nothing without a plugin.
    void addDeviceRef(const TkMeas::DeviceRef *ref, TkError &err);

    QList<HLConfigDevice *> selectedConfigDevices() const;
    HLDeviceConModelItem *selectedConItem() const;
    QSharedPointer<HLConfigDeviceStateRef> selectedConState() const;

    QTreeView *configTree() const { return m_cfgTree; }
    QTreeView *detectedTree() const { return m_conTree; }
    HLDeviceConfigStateModel *configModel() const { return m_cfgModel; }
    HLDeviceConAppendModel *detectedModel() const { return m_conModel; }
    HLDeviceInfoWidgetStack *infoStack() const { return m_infoStack; }
    QAction *addCheckedAction() const { return m_addCheckedAction; }
    QAction *changeRefAction() const { return m_changeRefAction; }
    QAction *removeAction() const { return m_removeAction; }
    QAction *addManualAction() const { return m_addManualAction; }
    QAction *removeUndetectedAction() const { return m_removeUndetectedAction; }
    QAction *ifaceSettingsAction() const { return m_ifaceSettingsAction; }

signals:
    void refreshDevicesReq();

protected:
    void retranslateUi() override;

private slots:
    void addCheckedConDevices();
    void updateActionsState();
    void removeDevices();
    void removaAllUndetectedDevices();
    void startDeviceIfaceSettings();
    void changeDeviceRef();
    void addDeviceManually();
    void onCfgTreeItemAppend(const QModelIndex &parent, int first, int last);
    void onConDevSelectionChanged();

private:
    QMessageBox::StandardButton ask(const QString &title, const QString &text);
    // Asks first; nothing when the list is empty.
    void removeDeviceList(const QList<HLConfigDevice *> &devices, const QString &question);

    HLConfigDevicesCtl *m_ctl;
    Records m_detected;
    bool m_editingAllowed = true;
    QToolBar *m_toolBar;
    QSplitter *m_splitter;
    QTreeView *m_cfgTree;
    QTreeView *m_conTree;
    HLDeviceConfigStateModel *m_cfgModel;
    HLDeviceConAppendModel *m_conModel;
    HLDeviceInfoWidgetStack *m_infoStack;
    QAction *m_addCheckedAction;
    QAction *m_changeRefAction;
    QAction *m_removeAction;
    QAction *m_addManualAction;
    QAction *m_removeUndetectedAction;
    QAction *m_ifaceSettingsAction;
    Question m_question;
    DialogRunner m_runDialog;
};
