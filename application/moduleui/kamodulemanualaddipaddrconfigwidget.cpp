#include "application/moduleui/kamodulemanualaddipaddrconfigwidget.h"

#include "framework/uistate/hluistatewidgetsettings.h"
#include "framework/widgets/hlipv4addredit.h"
#include "measurement/core/units.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kadevicerefnetsvc.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString &groupName()
{
    static const QString name = QStringLiteral("KaModuleManualAddIpAddrConfigWidget");
    return name;
}

} // namespace

KaModuleManualAddIpAddrConfigWidget::KaModuleManualAddIpAddrConfigWidget(QWidget *parent)
    : HLBaseWidget(parent)
{
    setObjectName(groupName());
    resize(400, 111);
    setWindowTitle(QString());
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_groupBox = new QGroupBox(this);
    m_groupBox->setObjectName(QStringLiteral("groupBox"));
    layout->addWidget(m_groupBox);
    auto *form = new QFormLayout(m_groupBox);
    form->setObjectName(QStringLiteral("formLayout_2"));
    m_addrLabel = new QLabel(m_groupBox);
    m_addrLabel->setObjectName(QStringLiteral("label_2"));
    m_ipAddr = new HLIPv4AddrEdit(m_groupBox);
    m_ipAddr->setObjectName(QStringLiteral("ipAddr"));
    form->addRow(m_addrLabel, m_ipAddr);
    m_toutLabel = new QLabel(m_groupBox);
    m_toutLabel->setObjectName(QStringLiteral("label"));
    m_conTout = new QSpinBox(m_groupBox);
    m_conTout->setObjectName(QStringLiteral("conTout"));
    m_conTout->setRange(100, 999999);
    form->addRow(m_toutLabel, m_conTout);
    updateUi();
    loadSettings();
    connect(m_ipAddr, &HLIPv4AddrEdit::validStateChanged, this,
            &KaModuleManualAddIpAddrConfigWidget::okStateChanged);
}

KaModuleManualAddIpAddrConfigWidget::~KaModuleManualAddIpAddrConfigWidget()
{
    saveSettings();
}

void KaModuleManualAddIpAddrConfigWidget::retranslateUi()
{
    updateUi();
}

void KaModuleManualAddIpAddrConfigWidget::updateUi()
{
    m_groupBox->setTitle(tr("IP Connection Parameters"));
    m_addrLabel->setText(tr("IP Address"));
    m_toutLabel->setText(tr("Connection timeout"));
    m_conTout->setSuffix(QLatin1Char(' ') + TkMeas::Units::Time::ms().symbol());
}

bool KaModuleManualAddIpAddrConfigWidget::isOk() const
{
    return m_ipAddr->isValid();
}

TkMeas::KaDeviceRefIpAddr *
KaModuleManualAddIpAddrConfigWidget::createDeviceRef(const TkMeas::DeviceInfo &info) const
{
    return new TkMeas::KaDeviceRefIpAddr(info, m_ipAddr->address(), m_conTout->value());
}

void KaModuleManualAddIpAddrConfigWidget::setDeviceRef(const TkMeas::KaDeviceRefIpAddr &ref)
{
    m_ipAddr->setText(ref.addrText());
    m_conTout->setValue(ref.conToutMs());
}

void KaModuleManualAddIpAddrConfigWidget::loadSettings()
{
    HLUiStateWidgetSettings store(groupName());
    m_ipAddr->setText(
            store.value(QStringLiteral("IpAddr"), QStringLiteral("192.168.0.1")).toString());
    m_conTout->setValue(
            store.value(QStringLiteral("ConTout"), TkMeas::KaDeviceRefNetSvc::defaultConTout)
                    .toInt());
}

void KaModuleManualAddIpAddrConfigWidget::saveSettings()
{
    HLUiStateWidgetSettings store(groupName());
    store.setValue(QStringLiteral("IpAddr"), m_ipAddr->text());
    store.setValue(QStringLiteral("ConTout"), m_conTout->value());
}
