/*
 * Holds one IPv4 address edit inside the shared manual-add parameter frame. It restores the last
 * entered address and time-out from the widget settings on creation and stores them on
 * destruction. It turns the address into a module address reference.
 */
#include "application/moduleui/kamodulemanualaddipaddrconfigwidget.h"

#include "framework/uistate/hluistatewidgetsettings.h"
#include "framework/widgets/hlipv4addredit.h"
#include "measurement/module/kadevicerefipaddr.h"

namespace {

const QString &groupName()
{
    static const QString name = QStringLiteral("KaModuleManualAddIpAddrConfigWidget");
    return name;
}

} // namespace

KaModuleManualAddIpAddrConfigWidget::KaModuleManualAddIpAddrConfigWidget(QWidget *parent)
    : KaModuleManualAddParamsWidget(parent, groupName(), QSize(400, 111))
{
    m_ipAddr = new HLIPv4AddrEdit(fieldParent());
    m_ipAddr->setObjectName(QStringLiteral("ipAddr"));
    setField(m_ipAddr);
    updateUi();
    HLUiStateWidgetSettings store(groupName());
    m_ipAddr->setText(
            store.value(QStringLiteral("IpAddr"), QStringLiteral("192.168.0.1")).toString());
    loadConTout(store);
    // Connected after the saved text is loaded, so the load does not emit okStateChanged during
    // construction.
    connect(m_ipAddr, &HLIPv4AddrEdit::validStateChanged, this,
            &KaModuleManualAddIpAddrConfigWidget::okStateChanged);
}

KaModuleManualAddIpAddrConfigWidget::~KaModuleManualAddIpAddrConfigWidget()
{
    // As entered, valid or not.
    HLUiStateWidgetSettings store(groupName());
    store.setValue(QStringLiteral("IpAddr"), m_ipAddr->text());
    saveConTout(store);
}

void KaModuleManualAddIpAddrConfigWidget::retranslateUi()
{
    // Labels are set only in updateUi, which construction and retranslation share.
    updateUi();
}

void KaModuleManualAddIpAddrConfigWidget::updateUi()
{
    setTexts(tr("IP Connection Parameters"), tr("IP Address"));
}

bool KaModuleManualAddIpAddrConfigWidget::isOk() const
{
    // Only the address edit decides; the time-out is not consulted here.
    return m_ipAddr->isValid();
}

TkMeas::KaDeviceRefIpAddr *
KaModuleManualAddIpAddrConfigWidget::createDeviceRef(const TkMeas::DeviceInfo &info) const
{
    return new TkMeas::KaDeviceRefIpAddr(info, m_ipAddr->address(), conTout());
}

void KaModuleManualAddIpAddrConfigWidget::setDeviceRef(const TkMeas::KaDeviceRefIpAddr &ref)
{
    // Loads both parts of ref, the counterpart of createDeviceRef.
    m_ipAddr->setText(ref.addrText());
    setConTout(ref.conToutMs());
}
