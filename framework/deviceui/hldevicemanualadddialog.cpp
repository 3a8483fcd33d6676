/*
 * Lets the user add a device by hand: pick a series, pick a device family from it, then fill in
 * the parameter widget that the chosen plugin creates. Plugins are grouped by series once in the
 * constructor. Switching the series refills the family combo, and switching the family replaces
 * the parameter widget, which sits between the choice form and the button row. The OK, check and
 * interface buttons follow the widget's validity, and on accept the family's type name is stored
 * to preselect both combos next time.
 */
#include "framework/deviceui/hldevicemanualadddialog.h"

#include "framework/devices/hldevcheckconnectiontask.h"
#include "framework/devices/hldeviceplugin.h"
#include "framework/deviceui/hldevicemanualaddwidget.h"
#include "framework/errors/hlerrorstdtracker.h"
#include "framework/opprogress/hlopexecution.h"
#include "framework/tasks/hloptypedescription.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "measurement/core/deviceref.h"
#include "measurement/core/devicetypeinfo.h"
#include "measurement/core/devicetypeseries.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString &groupName()
{
    static const QString name = QStringLiteral("HLDeviceManualAddDialog");
    return name;
}

const QString &keyDeviceType()
{
    static const QString key = QStringLiteral("DeviceType");
    return key;
}

void registerMetaTypes()
{
    // The lambda runs once per process, so the pointer types carried in the combos' item data are
    // registered a single time however many dialogs open.
    static const bool registered = [] {
        qRegisterMetaType<const TkMeas::DeviceTypeSeries *>("const TkMeas::DeviceTypeSeries *");
        qRegisterMetaType<const HLDevicePlugin *>("const HLDevicePlugin *");
        return true;
    }();
    Q_UNUSED(registered)
}

const TkMeas::DeviceTypeSeries *seriesOf(const HLDevicePlugin *plugin)
{
    const TkMeas::DeviceTypeInfo *type = plugin->deviceType();
    // A plugin without a device type yields null and is left out of both combos.
    return type ? &type->deviceTypeSeries() : nullptr;
}

} // namespace

HLDeviceManualAddDialog::HLDeviceManualAddDialog(QWidget *parent,
                                                 const QList<HLDevicePlugin *> &plugins,
                                                 QObject *context, HLConfigDevice *editedDevice)
    : HLDialog(parent)
    , m_context(context)
    , m_editedDevice(editedDevice)
{
    registerMetaTypes();
    setObjectName(groupName());
    resize(320, 400);

    auto *layout = new QVBoxLayout(this);
    m_widgetLayout = layout;
    auto *choice = new QFormLayout();
    m_seriesCombo = new QComboBox(this);
    m_seriesCombo->setObjectName(QStringLiteral("seriesCombo"));
    m_pluginCombo = new QComboBox(this);
    m_pluginCombo->setObjectName(QStringLiteral("pluginCombo"));
    choice->addRow(new QLabel(this), m_seriesCombo);
    choice->addRow(new QLabel(this), m_pluginCombo);
    layout->addLayout(choice);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_checkButton = m_buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    m_ifaceButton = m_buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    layout->addWidget(m_buttons);
    // Runs before any family widget exists, so the choice form is item 0 of the main layout, which
    // retranslateUi() relies on.
    retranslateUi();
    connect(m_buttons, &QDialogButtonBox::accepted, this, &HLDeviceManualAddDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &HLDeviceManualAddDialog::reject);
    connect(m_checkButton, &QPushButton::clicked, this, &HLDeviceManualAddDialog::checkConnection);
    connect(m_ifaceButton, &QPushButton::clicked, this,
            &HLDeviceManualAddDialog::startIfaceSettingsDialog);

    // Series in the order their first family comes.
    QList<const TkMeas::DeviceTypeSeries *> series;
    // Groups plugins by series in first-seen order: plugins A1, B1, A2 of series A, B, A give the
    // combo A then B, with A listing A1 and A2.
    for (const HLDevicePlugin *plugin : plugins) {
        const TkMeas::DeviceTypeSeries *s = seriesOf(plugin);
        if (!s)
            continue;
        if (!m_seriesPlugins.contains(s))
            series.append(s);
        m_seriesPlugins[s].append(plugin);
    }
    for (const TkMeas::DeviceTypeSeries *s : qAsConst(series))
        m_seriesCombo->addItem(s->displayName(), QVariant::fromValue(s));

    const QString stored = HLUiStateWidgetSettings(groupName()).value(keyDeviceType()).toString();
    // Selects the first series holding a plugin with the stored type name; without a match the
    // combo stays on index 0, set by its first addItem.
    for (int i = 0; i < series.size() && !stored.isEmpty(); ++i) {
        const auto &list = m_seriesPlugins.value(series.at(i));
        if (std::any_of(list.cbegin(), list.cend(), [&stored](const HLDevicePlugin *p) {
                return p->deviceTypeName() == stored;
            })) {
            m_seriesCombo->setCurrentIndex(i);
            break;
        }
    }
    // Called directly, so sender() is null and it only fills the family combo; the family is
    // restored next and updateCurWgt() then builds a single widget.
    updateCurSeriesDevs();
    // A negative result means no entry's text equals the stored name, and the combo keeps its
    // first entry.
    const int storedPlugin = m_pluginCombo->findText(stored);
    if (storedPlugin >= 0)
        m_pluginCombo->setCurrentIndex(storedPlugin);
    updateCurWgt();
    // Connected only after the initial fill, so restoring the selection triggers no rebuilds.
    connect(m_seriesCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &HLDeviceManualAddDialog::updateCurSeriesDevs);
    connect(m_pluginCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &HLDeviceManualAddDialog::updateCurWgt);
}

HLDeviceManualAddDialog::~HLDeviceManualAddDialog()
{
    // Deleted here so its destructor runs while the dialog is still whole; the standard form saves
    // its chosen type there.
    delete m_widget;
}

void HLDeviceManualAddDialog::retranslateUi()
{
    setWindowTitle(tr("Add Device"));
    auto *choice = static_cast<QFormLayout *>(m_widgetLayout->itemAt(0)->layout());
    if (auto *label = qobject_cast<QLabel *>(choice->labelForField(m_seriesCombo)))
        label->setText(tr("Device series"));
    if (auto *label = qobject_cast<QLabel *>(choice->labelForField(m_pluginCombo)))
        label->setText(tr("Device type"));
    m_checkButton->setText(tr("Check connection"));
    m_ifaceButton->setText(tr("Interface settings..."));
}

const HLDevicePlugin *HLDeviceManualAddDialog::currentPlugin() const
{
    return m_pluginCombo->currentData().value<const HLDevicePlugin *>();
}

TkMeas::DeviceRef *HLDeviceManualAddDialog::createDeviceRef() const
{
    return m_widget ? m_widget->createDeviceRef() : nullptr;
}

QPushButton *HLDeviceManualAddDialog::okButton() const
{
    return m_buttons->button(QDialogButtonBox::Ok);
}

void HLDeviceManualAddDialog::accept()
{
    // Incomplete or missing parameters keep the dialog open, and only an accepted choice is
    // remembered.
    if (!m_widget || !m_widget->paramsValid())
        return;
    if (const HLDevicePlugin *plugin = currentPlugin())
        HLUiStateWidgetSettings(groupName()).setValue(keyDeviceType(), plugin->deviceTypeName());
    HLDialog::accept();
}

void HLDeviceManualAddDialog::updateCurSeriesDevs()
{
    // Blocks the combo's signals while it is cleared and refilled, so the widget is rebuilt once
    // below rather than at each step.
    const QSignalBlocker blocker(m_pluginCombo);
    m_pluginCombo->clear();
    const auto *series = m_seriesCombo->currentData().value<const TkMeas::DeviceTypeSeries *>();
    for (const HLDevicePlugin *plugin : m_seriesPlugins.value(series))
        m_pluginCombo->addItem(plugin->displayName(), QVariant::fromValue(plugin));
    if (sender())
        updateCurWgt();
}

void HLDeviceManualAddDialog::updateCurWgt()
{
    // Deleting the old widget also takes it out of the layout; with no plugin, or no widget from
    // it, the buttons end up disabled.
    delete m_widget;
    m_widget = nullptr;
    const HLDevicePlugin *plugin = currentPlugin();
    bool ifaceSettings = false;
    if (plugin)
        m_widget = plugin->createManualAddWidget(m_context, m_editedDevice);
    if (m_widget) {
        m_widget->setParent(this);
        // Index 1 places it between the choice form and the button box.
        m_widgetLayout->insertWidget(1, m_widget);
        connect(m_widget, &HLDeviceManualAddWidget::paramsStateChanged, this,
                &HLDeviceManualAddDialog::updateAcceptState);
        // A throwaway reference, built only to ask the plugin whether interface settings apply.
        const std::unique_ptr<TkMeas::DeviceRef> ref(m_widget->createDeviceRef());
        ifaceSettings = ref && plugin->hasIfaceSettings(ref.get());
    }
    m_ifaceButton->setVisible(ifaceSettings);
    updateAcceptState();
}

void HLDeviceManualAddDialog::updateAcceptState()
{
    const bool ok = m_widget && m_widget->paramsValid();
    okButton()->setEnabled(ok);
    m_checkButton->setEnabled(ok);
    m_ifaceButton->setEnabled(ok);
}

void HLDeviceManualAddDialog::checkConnection()
{
    if (!m_widget || !m_widget->paramsValid())
        return;
    const std::unique_ptr<TkMeas::DeviceRef> ref(m_widget->createDeviceRef());
    if (!ref)
        return;
    HLErrorStdTracker *errors = HLOpExecution::newErrorTracker();
    const HLFinishState state
            = HLOpExecution::run(new HLDevCheckConnectionTask(*ref, errors), errors,
                                 HLDevCheckConnectionTask::opTypeDescr(),
                                 QString::fromLatin1(checkConnectionOpId()), window());
    // Only a run that succeeded and was not cancelled gets a message here.
    if (state.error.isSuccess() && !state.cancelled) {
        QMessageBox box(QMessageBox::Information, HLDevCheckConnectionTask::opTypeDescr().name(),
                        tr("Connection check done successfully!"), QMessageBox::Ok, this);
        box.exec();
    }
}

void HLDeviceManualAddDialog::startIfaceSettingsDialog()
{
    const HLDevicePlugin *plugin = currentPlugin();
    if (!m_widget || !plugin || !m_widget->paramsValid())
        return;
    // Asks again with a fresh reference, since the parameters may have changed after
    // updateCurWgt() set the button's visibility.
    const std::unique_ptr<TkMeas::DeviceRef> ref(m_widget->createDeviceRef());
    if (ref && plugin->hasIfaceSettings(ref.get()))
        plugin->execIfaceSettingsDialog(this, ref.get(), m_editedDevice);
}
