#include "application/moduleui/kamodulemanualaddnetsvcconfigwidget.h"

#include "framework/uistate/hluistatewidgetsettings.h"
#include "framework/widgets/hlserviceinstnameverifier.h"
#include "framework/widgets/hlspinbox.h"
#include "measurement/core/units.h"
#include "measurement/module/kadevicerefnetsvc.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString &groupName()
{
    static const QString name = QStringLiteral("KaModuleManualAddNetSvcConfigWidget");
    return name;
}

} // namespace

KaModuleManualAddNetSvcConfigWidget::KaModuleManualAddNetSvcConfigWidget(QWidget *parent)
    : HLBaseWidget(parent)
{
    setObjectName(groupName());
    resize(400, 101);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_groupBox = new QGroupBox(this);
    m_groupBox->setObjectName(QStringLiteral("groupBox"));
    layout->addWidget(m_groupBox);
    auto *form = new QFormLayout(m_groupBox);
    form->setObjectName(QStringLiteral("formLayout_2"));
    m_nameLabel = new QLabel(m_groupBox);
    m_nameLabel->setObjectName(QStringLiteral("label_2"));
    m_instanceName = new QLineEdit(m_groupBox);
    m_instanceName->setObjectName(QStringLiteral("instanceName"));
    // Longer names are cut off; one DNS label's byte limit is checked for
    // validity, so a name just too long shows as invalid rather than cut.
    m_instanceName->setMaxLength(64);
    form->addRow(m_nameLabel, m_instanceName);
    m_toutLabel = new QLabel(m_groupBox);
    m_toutLabel->setObjectName(QStringLiteral("label"));
    m_conTout = new HLSpinBox(m_groupBox);
    m_conTout->setObjectName(QStringLiteral("conTout"));
    m_conTout->setRange(100, 999999);
    form->addRow(m_toutLabel, m_conTout);
    updateUi();
    loadSettings();
    connect(m_instanceName, &QLineEdit::textChanged, this,
            &KaModuleManualAddNetSvcConfigWidget::checkOkState);
    checkOkState();
}

KaModuleManualAddNetSvcConfigWidget::~KaModuleManualAddNetSvcConfigWidget()
{
    saveSettings();
}

void KaModuleManualAddNetSvcConfigWidget::retranslateUi()
{
    updateUi();
}

void KaModuleManualAddNetSvcConfigWidget::updateUi()
{
    m_groupBox->setTitle(tr("Network Name Connection Parameters"));
    m_nameLabel->setText(tr("Device network name"));
    m_toutLabel->setText(tr("Connection timeout"));
    m_conTout->setSuffix(QLatin1Char(' ') + TkMeas::Units::Time::ms().symbol());
}

void KaModuleManualAddNetSvcConfigWidget::checkOkState()
{
    const QString name = m_instanceName->text();
    const bool ok = !name.isEmpty() && HLServiceInstNameVerifier().isValid(name);
    if (ok == m_ok)
        return;
    m_ok = ok;
    emit okStateChanged();
}

TkMeas::KaDeviceRefNetSvc *
KaModuleManualAddNetSvcConfigWidget::createDeviceRef(const TkMeas::DeviceInfo &info) const
{
    return new TkMeas::KaDeviceRefNetSvc(info, m_instanceName->text(), m_conTout->value());
}

void KaModuleManualAddNetSvcConfigWidget::setDeviceRef(const TkMeas::KaDeviceRefNetSvc &ref)
{
    m_instanceName->setText(ref.instanceName());
    m_conTout->setValue(ref.conToutMs());
}

void KaModuleManualAddNetSvcConfigWidget::loadSettings()
{
    HLUiStateWidgetSettings store(groupName());
    m_instanceName->setText(store.value(QStringLiteral("InstanceName")).toString());
    m_conTout->setValue(
            store.value(QStringLiteral("ConTout"), TkMeas::KaDeviceRefNetSvc::defaultConTout)
                    .toInt());
}

void KaModuleManualAddNetSvcConfigWidget::saveSettings()
{
    HLUiStateWidgetSettings store(groupName());
    store.setValue(QStringLiteral("InstanceName"), m_instanceName->text());
    store.setValue(QStringLiteral("ConTout"), m_conTout->value());
}
