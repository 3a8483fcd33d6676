/*
 * Adds the instance-name field to the shared group box. It tracks whether that name is non-empty
 * and accepted by the service instance name verifier, and tells the owner through okStateChanged
 * only when that verdict flips. Name and time-out are read from the widget's settings group at
 * construction and written back in the destructor. createDeviceRef and setDeviceRef move both
 * values between the fields and a network-name device reference.
 */
#include "application/moduleui/kamodulemanualaddnetsvcconfigwidget.h"

#include "framework/uistate/hluistatewidgetsettings.h"
#include "framework/widgets/hlserviceinstnameverifier.h"
#include "measurement/module/kadevicerefnetsvc.h"

#include <QLineEdit>

namespace {

const QString &groupName()
{
    static const QString name = QStringLiteral("KaModuleManualAddNetSvcConfigWidget");
    return name;
}

} // namespace

KaModuleManualAddNetSvcConfigWidget::KaModuleManualAddNetSvcConfigWidget(QWidget *parent)
    : KaModuleManualAddParamsWidget(parent, groupName(), QSize(400, 101))
{
    m_instanceName = new QLineEdit(fieldParent());
    m_instanceName->setObjectName(QStringLiteral("instanceName"));
    // Longer names are cut off; one DNS label's byte limit is checked for
    // validity, so a name just too long shows as invalid rather than cut.
    m_instanceName->setMaxLength(64);
    setField(m_instanceName);
    updateUi();
    HLUiStateWidgetSettings store(groupName());
    m_instanceName->setText(store.value(QStringLiteral("InstanceName")).toString());
    loadConTout(store);
    connect(m_instanceName, &QLineEdit::textChanged, this,
            &KaModuleManualAddNetSvcConfigWidget::checkOkState);
    // The connect comes after setText, so the stored name is judged here once; m_ok starts false,
    // so a valid stored name emits okStateChanged.
    checkOkState();
}

KaModuleManualAddNetSvcConfigWidget::~KaModuleManualAddNetSvcConfigWidget()
{
    HLUiStateWidgetSettings store(groupName());
    store.setValue(QStringLiteral("InstanceName"), m_instanceName->text());
    saveConTout(store);
}

void KaModuleManualAddNetSvcConfigWidget::retranslateUi()
{
    updateUi();
}

void KaModuleManualAddNetSvcConfigWidget::updateUi()
{
    setTexts(tr("Network Name Connection Parameters"), tr("Device network name"));
}

void KaModuleManualAddNetSvcConfigWidget::checkOkState()
{
    const QString name = m_instanceName->text();
    const bool ok = !name.isEmpty() && HLServiceInstNameVerifier().isValid(name);
    // Emits only on a change: typing into a name that stays valid is silent.
    if (ok == m_ok)
        return;
    m_ok = ok;
    emit okStateChanged();
}

TkMeas::KaDeviceRefNetSvc *
KaModuleManualAddNetSvcConfigWidget::createDeviceRef(const TkMeas::DeviceInfo &info) const
{
    // A new reference each call, built from what the two fields hold now.
    return new TkMeas::KaDeviceRefNetSvc(info, m_instanceName->text(), conTout());
}

void KaModuleManualAddNetSvcConfigWidget::setDeviceRef(const TkMeas::KaDeviceRefNetSvc &ref)
{
    m_instanceName->setText(ref.instanceName());
    setConTout(ref.conToutMs());
}
