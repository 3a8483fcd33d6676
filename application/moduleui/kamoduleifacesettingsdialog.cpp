/*
 * Runs the module interface-settings dialog. The settings widget is filled by a background read
 * task shortly after the first show and again on Ctrl+R, and Ctrl+W sends the widget's values
 * through a write task. Both tasks run through HLOpExecution with a fresh error tracker and a
 * settings record shared with the task: the read fills the record and the write carries it. A
 * successful write sets the written flag, confirms in a message box, gives the configured device a
 * reference matching the new name or address, and accepts the dialog. The Write action and button
 * are enabled only while the widget's fields are valid.
 */
#include "application/moduleui/kamoduleifacesettingsdialog.h"

#include "application/moduleui/kamoduleifacesettingsreadtask.h"
#include "application/moduleui/kamoduleifacesettingswidget.h"
#include "application/moduleui/kamoduleifacesettingswritetask.h"
#include "framework/config/hlconfig.h"
#include "framework/config/hlconfigdevice.h"
#include "framework/config/hlconfigdevicesctl.h"
#include "framework/errors/hlerrorstdtracker.h"
#include "framework/opprogress/hlopexecution.h"
#include "framework/tasks/hloptypedescription.h"
#include "framework/uistate/hluistate.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "measurement/core/deviceref.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kamoduleifacesettings.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// The group and object name shared by the constructor and destructor, so the saved dialog size is
// found again.
const QString &groupName()
{
    static const QString name = QStringLiteral("KaModuleIfaceSettingsDialog");
    return name;
}

// Adds a box button that triggers action; with ResetRole, clicking it neither accepts nor rejects
// the dialog.
QPushButton *addActionButton(QDialogButtonBox *box, QAction *action)
{
    QPushButton *button = box->addButton(action->text(), QDialogButtonBox::ResetRole);
    button->addAction(action);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The button follows its action's text and enabled state.
    QObject::connect(action, &QAction::changed, button, [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
    });
    return button;
}

} // namespace

KaModuleIfaceSettingsDialog::KaModuleIfaceSettingsDialog(QWidget *parent,
                                                         const TkMeas::DeviceRef *ref,
                                                         HLConfigDevice *configDevice)
    : HLDialog(parent)
    , m_ref(ref)
    , m_configDevice(configDevice)
    , m_restartWaitMs(KaModuleIfaceSettingsWriteTask::defaultRestartWaitMs)
{
    setObjectName(groupName());
    resize(468, 324);
    m_writeAction = new QAction(this);
    m_writeAction->setObjectName(QStringLiteral("actionWrSettings"));
    m_writeAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    m_readAction = new QAction(this);
    m_readAction->setObjectName(QStringLiteral("actionRdSettings"));
    m_readAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    addAction(m_writeAction);
    addAction(m_readAction);

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_settings = new KaModuleIfaceSettingsWidget(this);
    m_settings->setObjectName(QStringLiteral("settings"));
    layout->addWidget(m_settings);
    layout->addItem(new QSpacerItem(20, 232, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &KaModuleIfaceSettingsDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &KaModuleIfaceSettingsDialog::reject);
    // Texts are set before the action buttons are added, because addActionButton takes the button
    // label from the action's text at that moment.
    retranslateUi();

    m_readButton = addActionButton(m_buttonBox, m_readAction);
    m_writeButton = addActionButton(m_buttonBox, m_writeAction);
    connect(m_readAction, &QAction::triggered, this, &KaModuleIfaceSettingsDialog::readSettigs);
    connect(m_writeAction, &QAction::triggered, this, &KaModuleIfaceSettingsDialog::writeSettigs);
    // Read never takes keyboard focus; Close is the default button and holds the focus when the
    // dialog opens.
    m_readButton->setFocusPolicy(Qt::NoFocus);
    QPushButton *close = m_buttonBox->button(QDialogButtonBox::Close);
    close->setDefault(true);
    close->setFocus();

    connect(m_settings, &KaModuleIfaceSettingsWidget::settigsChanged, this,
            &KaModuleIfaceSettingsDialog::updateUiState);
    // Never writable while the fields are not valid, from the start on.
    updateUiState();
    // Restores the size the destructor saved under the same group, with 500x400 passed as the
    // fallback size.
    HLUiStateWidgetSettings store(groupName());
    HLUiState::restoreDialogSize(this, store, HLUiState::keyDialogSize(), QSize(500, 400));
}

KaModuleIfaceSettingsDialog::~KaModuleIfaceSettingsDialog()
{
    HLUiStateWidgetSettings store(groupName());
    HLUiState::saveDialogSize(this, store, HLUiState::keyDialogSize());
}

void KaModuleIfaceSettingsDialog::retranslateUi()
{
    setWindowTitle(tr("Interface Settings"));
    m_writeAction->setText(tr("Write settings"));
    m_readAction->setText(tr("Read settings"));
    m_readAction->setToolTip(tr("Read interface settings"));
}

void KaModuleIfaceSettingsDialog::showEvent(QShowEvent *event)
{
    HLDialog::showEvent(event);
    // Only the first show starts a read; later shows do nothing.
    if (m_shown)
        return;
    m_shown = true;
    // Deferred so the dialog is on screen before the blocking read starts; because the timer is
    // bound to this dialog, it does not fire if the dialog is destroyed first.
    QTimer::singleShot(50, this, &KaModuleIfaceSettingsDialog::readSettigs);
}

void KaModuleIfaceSettingsDialog::updateUiState()
{
    // Runs after each field edit through settigsChanged and after each read.
    const bool valid = m_settings->isValid();
    m_writeAction->setEnabled(valid);
    m_writeButton->setEnabled(valid);
}

void KaModuleIfaceSettingsDialog::readSettigs()
{
    // A fresh record for each read; the task holds its own share, so the record lives until both
    // the task and this function are done with it.
    auto settings = QSharedPointer<TkMeas::KaModuleIfaceSettings>::create();
    HLErrorStdTracker *errors = HLOpExecution::newErrorTracker();
    // Close-after is false, so the module is not released after the read.
    const HLFinishState state = HLOpExecution::run(
            new KaModuleIfaceSettingsReadTask(m_ref, settings, false, errors), errors,
            KaModuleIfaceSettingsReadTask::opTypeDescr(), QStringLiteral("ka_ifaceset_rd"), this);
    // A failed or cancelled read leaves the fields as they were; its errors went to the tracker.
    if (state.error.isSuccess() && !state.cancelled)
        m_settings->setSettings(*settings);
    updateUiState();
}

void KaModuleIfaceSettingsDialog::writeSettigs()
{
    // The shortcut reaches here whatever the button shows.
    if (!m_settings->isValid())
        return;
    // A fresh record filled from the fields; what getSettings does not touch, such as the port,
    // stays as the new record holds it.
    auto settings = QSharedPointer<TkMeas::KaModuleIfaceSettings>::create();
    m_settings->getSettings(*settings);
    HLErrorStdTracker *errors = HLOpExecution::newErrorTracker();
    // Close-after is true: the module is released after the write, and the task then waits
    // m_restartWaitMs for the module to restart.
    auto *task = new KaModuleIfaceSettingsWriteTask(m_ref, settings, true, errors);
    task->setRestartWait(m_restartWaitMs);
    const HLFinishState state
            = HLOpExecution::run(task, errors, KaModuleIfaceSettingsWriteTask::opTypeDescr(),
                                 QStringLiteral("ka_ifaceset_wr"), this);
    // On failure or cancel the dialog stays open for another try, and written() keeps its value.
    if (!state.error.isSuccess() || state.cancelled)
        return;
    m_written = true;
    QMessageBox box(QMessageBox::Information, KaModuleIfaceSettingsWriteTask::opTypeDescr().name(),
                    tr("Module interface settings are written successfully!"), QMessageBox::Ok,
                    this);
    box.exec();
    // The configured device is updated only after the user closes the message; without a
    // configured device only the module changes.
    if (m_configDevice)
        applyToConfigDevice(*settings);
    // Closes the dialog, so the caller's exec() returns.
    HLDialog::accept();
}

TkMeas::DeviceRef *
KaModuleIfaceSettingsDialog::changedDeviceRef(const TkMeas::DeviceRef &current,
                                              const TkMeas::KaModuleIfaceSettings &written)
{
    // The type id picks the branch and dynamic_cast confirms it; a reference without info cannot
    // be rebuilt, so null is returned.
    if (current.refType() == TkMeas::KaDeviceRefIpAddr::typeId()) {
        const auto *ipRef = dynamic_cast<const TkMeas::KaDeviceRefIpAddr *>(&current);
        if (ipRef && ipRef->addr() != written.ipAddr && ipRef->info())
            return new TkMeas::KaDeviceRefIpAddr(*ipRef->info(), written.ipAddr,
                                                 ipRef->conToutMs());
    } else if (current.refType() == TkMeas::KaDeviceRefNetSvc::typeId()) {
        const auto *svcRef = dynamic_cast<const TkMeas::KaDeviceRefNetSvc *>(&current);
        // An empty written name keeps the current reference.
        if (svcRef && !written.instanceName.isEmpty()
            && svcRef->instanceName() != written.instanceName && svcRef->info())
            return new TkMeas::KaDeviceRefNetSvc(*svcRef->info(), written.instanceName,
                                                 svcRef->conToutMs());
    }
    return nullptr;
}

void KaModuleIfaceSettingsDialog::applyToConfigDevice(const TkMeas::KaModuleIfaceSettings &written)
{
    // Nothing changes when the device has no reference, no config or no devices controller.
    const TkMeas::DeviceRef *current = m_configDevice->devRef();
    HLConfig *config = m_configDevice->config();
    if (!current || !config || !config->devicesCtl())
        return;
    // The unique_ptr owns the new reference until changeDeviceRef takes it, so an early return
    // deletes it.
    std::unique_ptr<TkMeas::DeviceRef> next(changedDeviceRef(*current, written));
    if (!next)
        return;
    TkError err;
    config->devicesCtl()->changeDeviceRef(m_configDevice, next.get(), err);
    // On success the device owns it; on an error it stays ours.
    if (err.isSuccess())
        (void)next.release();
}
