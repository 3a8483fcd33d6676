/*
 * Builds the interface-settings form by hand: a network-name edit, an automatic-IP check box, and
 * a group of address, mask and gateway edits that is disabled while automatic IP is checked.
 * setSettings and getSettings copy values between the fields and a settings record. Every edit and
 * every check-box toggle emits settigsChanged, so the owner can recheck isValid.
 */
#include "application/moduleui/kamoduleifacesettingswidget.h"

#include "framework/widgets/hlipv4addredit.h"
#include "framework/widgets/hlserviceinstnameedit.h"
#include "measurement/module/kamoduleifacesettings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

KaModuleIfaceSettingsWidget::KaModuleIfaceSettingsWidget(QWidget *parent)
    : HLBaseWidget(parent)
{
    setObjectName(QStringLiteral("KaModuleIfaceSettingsWidget"));
    resize(400, 237);
    setWindowTitle(QString());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_nameLabel = new QLabel(this);
    layout->addWidget(m_nameLabel);
    m_instName = new HLServiceInstNameEdit(this);
    m_instName->setObjectName(QStringLiteral("instName"));
    layout->addWidget(m_instName);
    m_autoIpEn = new QCheckBox(this);
    m_autoIpEn->setObjectName(QStringLiteral("autoIpEn"));
    layout->addWidget(m_autoIpEn);
    m_manualIpGroup = new QGroupBox(this);
    m_manualIpGroup->setObjectName(QStringLiteral("manualIpGroup"));
    layout->addWidget(m_manualIpGroup);
    auto *form = new QFormLayout(m_manualIpGroup);
    m_addrLabel = new QLabel(m_manualIpGroup);
    m_ipAddr = new HLIPv4AddrEdit(m_manualIpGroup);
    m_ipAddr->setObjectName(QStringLiteral("ipAddr"));
    form->addRow(m_addrLabel, m_ipAddr);
    m_maskLabel = new QLabel(m_manualIpGroup);
    m_ipMask = new HLIPv4AddrEdit(m_manualIpGroup);
    m_ipMask->setObjectName(QStringLiteral("ipMask"));
    form->addRow(m_maskLabel, m_ipMask);
    m_gateLabel = new QLabel(m_manualIpGroup);
    m_ipGate = new HLIPv4AddrEdit(m_manualIpGroup);
    m_ipGate->setObjectName(QStringLiteral("ipGate"));
    form->addRow(m_gateLabel, m_ipGate);
    retranslateUi();

    // The check box has two connections: this one greys out the manual group, and the one below
    // reports the change.
    connect(m_autoIpEn, &QCheckBox::stateChanged, this,
            &KaModuleIfaceSettingsWidget::updateUiState);
    // The three address edits and the name edit are connected as plain line edits, so any text
    // change is reported, even one that leaves the value invalid.
    for (QLineEdit *edit :
         {static_cast<QLineEdit *>(m_ipAddr), static_cast<QLineEdit *>(m_ipMask),
          static_cast<QLineEdit *>(m_ipGate), static_cast<QLineEdit *>(m_instName)})
        connect(edit, &QLineEdit::textChanged, this, &KaModuleIfaceSettingsWidget::settigsChanged);
    connect(m_autoIpEn, &QCheckBox::stateChanged, this,
            &KaModuleIfaceSettingsWidget::settigsChanged);
}

void KaModuleIfaceSettingsWidget::retranslateUi()
{
    m_nameLabel->setText(tr("Device Network Name"));
    m_autoIpEn->setText(tr("Auto get IP-parameters"));
    m_manualIpGroup->setTitle(tr("Manual IP-parameters"));
    m_addrLabel->setText(tr("IP Address"));
    m_maskLabel->setText(tr("IP Mask"));
    m_gateLabel->setText(tr("IP Gate"));
}

void KaModuleIfaceSettingsWidget::updateUiState()
{
    m_manualIpGroup->setEnabled(!m_autoIpEn->isChecked());
}

void KaModuleIfaceSettingsWidget::setSettings(const TkMeas::KaModuleIfaceSettings &settings)
{
    // Each field change here emits settigsChanged, so the owner rechecks validity while the fields
    // are being filled.
    m_instName->setText(settings.instanceName);
    m_autoIpEn->setChecked(settings.autoIpEn);
    m_ipAddr->setAddress(settings.ipAddr);
    m_ipMask->setAddress(settings.ipMask);
    m_ipGate->setAddress(settings.ipGate);
    // Called directly, so the group matches the box whether or not stateChanged fired.
    updateUiState();
}

void KaModuleIfaceSettingsWidget::getSettings(TkMeas::KaModuleIfaceSettings &settings) const
{
    // The manual addresses are taken even when automatic IP is on, so their values travel with the
    // record.
    settings.instanceName = m_instName->text();
    settings.autoIpEn = m_autoIpEn->isChecked();
    settings.ipAddr = m_ipAddr->address();
    settings.ipMask = m_ipMask->address();
    settings.ipGate = m_ipGate->address();
}

bool KaModuleIfaceSettingsWidget::isValid() const
{
    if (!m_instName->isValid())
        return false;
    // With automatic IP checked the addresses are not examined, so an empty gateway is accepted;
    // with it unchecked, all three must be valid.
    return m_autoIpEn->isChecked()
            || (m_ipAddr->isValid() && m_ipMask->isValid() && m_ipGate->isValid());
}
