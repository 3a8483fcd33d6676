/*
 * Lets the user pick a module type and how to reach it, by network name or by IP address, through
 * a combo box. Each combo item carries a pointer to one of two static method objects. Each method
 * knows its stored id and label, which of the two parameter widgets to show, whether that widget's
 * input is ok, how to build a device reference from it, and how to fill it from an existing
 * reference. The combo's current item thus drives visibility, validation and reference creation.
 * The chosen method's id is saved on destruction and restored when no context reference is given.
 */
#include "application/moduleui/kamodulemanualaddwidget.h"

#include "application/moduleui/kamanualconnectionmethodui.h"
#include "application/moduleui/kamodulemanualaddipaddrconfigwidget.h"
#include "application/moduleui/kamodulemanualaddnetsvcconfigwidget.h"
#include "framework/uistate/hluistatewidgetsettings.h"
#include "framework/widgets/hlcombobox.h"
#include "measurement/core/deviceinterfaces.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamoduletypeinfo.h"

#include <QFormLayout>
#include <QLabel>

namespace {

const QString &groupName()
{
    static const QString name = QStringLiteral("KaModuleManualAddWidget");
    return name;
}

const QString &keyConMethod()
{
    static const QString key = QStringLiteral("ConMethod");
    return key;
}

} // namespace

const KaManualConnectionMethodUI &KaModuleManualAddWidget::netSvcConMethod()
{
    class TessalManualConnectionMethodUINetSvc : public KaManualConnectionMethodUI
    {
    public:
        QString id() const override { return QStringLiteral("net_svc"); }
        QString displayName() const override { return KaModuleManualAddWidget::tr("Network name"); }
        TkMeas::DeviceRef *createDeviceRef(const KaModuleManualAddWidget &w) const override
        {
            const std::unique_ptr<TkMeas::KaModuleInfo> info = w.moduleInfo();
            // No reference without a module type; the info object is released when this returns.
            return info ? w.netSvcWidget()->createDeviceRef(*info) : nullptr;
        }
        void showWidgets(KaModuleManualAddWidget &w) const override
        {
            w.ipAddrWidget()->hide();
            w.netSvcWidget()->show();
        }
        bool paramsValid(const KaModuleManualAddWidget &w) const override
        {
            return w.netSvcWidget()->isOk();
        }
        bool applyDeviceRef(const TkMeas::DeviceRef &ref, KaModuleManualAddWidget &w) const override
        {
            // The type id is checked before the cast, so a reference of another kind is refused
            // and the constructor's loop tries the next method; the dynamic_cast still guards a
            // matching id on another class.
            if (ref.refType() != TkMeas::KaDeviceRefNetSvc::typeId())
                return false;
            const auto *netSvc = dynamic_cast<const TkMeas::KaDeviceRefNetSvc *>(&ref);
            if (!netSvc)
                return false;
            w.netSvcWidget()->setDeviceRef(*netSvc);
            return true;
        }
    };
    // One function-local instance for the program's life, so the pointer stored in the combo item
    // stays valid.
    static const TessalManualConnectionMethodUINetSvc method;
    return method;
}

const KaManualConnectionMethodUI &KaModuleManualAddWidget::ipAddrConMethod()
{
    class TessalModuleManualAddIpAddrConfigWidget : public KaManualConnectionMethodUI
    {
    public:
        QString id() const override { return QStringLiteral("eth_ip"); }
        QString displayName() const override { return KaModuleManualAddWidget::tr("IP Address"); }
        TkMeas::DeviceRef *createDeviceRef(const KaModuleManualAddWidget &w) const override
        {
            const std::unique_ptr<TkMeas::KaModuleInfo> info = w.moduleInfo();
            return info ? w.ipAddrWidget()->createDeviceRef(*info) : nullptr;
        }
        void showWidgets(KaModuleManualAddWidget &w) const override
        {
            w.netSvcWidget()->hide();
            w.ipAddrWidget()->show();
        }
        bool paramsValid(const KaModuleManualAddWidget &w) const override
        {
            return w.ipAddrWidget()->isOk();
        }
        bool applyDeviceRef(const TkMeas::DeviceRef &ref, KaModuleManualAddWidget &w) const override
        {
            if (ref.refType() != TkMeas::KaDeviceRefIpAddr::typeId())
                return false;
            const auto *ipAddr = dynamic_cast<const TkMeas::KaDeviceRefIpAddr *>(&ref);
            if (!ipAddr)
                return false;
            w.ipAddrWidget()->setDeviceRef(*ipAddr);
            return true;
        }
    };
    static const TessalModuleManualAddIpAddrConfigWidget method;
    return method;
}

KaModuleManualAddWidget::KaModuleManualAddWidget(QWidget *parent, QObject *first,
                                                 const QList<const TkMeas::DeviceTypeInfo *> &types,
                                                 const TkMeas::DeviceRef *contextRef,
                                                 const QString &typesLabel)
    : HLDeviceManualAddStdWidget(parent, types, typesLabel, &TkMeas::DeviceInterfaces::ethernet(),
                                 contextRef, false)
{
    Q_UNUSED(first)
    static const bool registered = [] {
        // The static's initializer runs this registration once per process, however many widgets
        // are built.
        qRegisterMetaType<const KaManualConnectionMethodUI *>("const KaManualConnectionMethodUI *");
        return true;
    }();
    Q_UNUSED(registered)

    m_conMethod = new HLComboBox(this);
    m_conMethod->setObjectName(QStringLiteral("conMethod"));
    addParamsRow(tr("Connection Method"), m_conMethod);
    m_ipAddrWidget = new KaModuleManualAddIpAddrConfigWidget(this);
    insertParamsWidget(m_ipAddrWidget);
    m_netSvcWidget = new KaModuleManualAddNetSvcConfigWidget(this);
    insertParamsWidget(m_netSvcWidget);

    // The list order is the combo order: network name first, so index 0 is the fallback when
    // nothing matches.
    const QList<const KaManualConnectionMethodUI *> methods{&netSvcConMethod(), &ipAddrConMethod()};
    for (const KaManualConnectionMethodUI *method : methods)
        m_conMethod->addItem(method->displayName(), QVariant::fromValue(method));

    // With a context reference, the first method that accepts it is chosen and fills its widget;
    // otherwise the stored id picks the method. Example: a stored "eth_ip" gives index 1; an
    // unknown or missing id leaves -1, and qMax turns that into 0, network name.
    int current = -1;
    if (contextRef) {
        for (int i = 0; i < methods.size() && current < 0; ++i) {
            if (methods.at(i)->applyDeviceRef(*contextRef, *this))
                current = i;
        }
    } else {
        const QString stored
                = HLUiStateWidgetSettings(groupName()).value(keyConMethod()).toString();
        for (int i = 0; i < methods.size() && current < 0; ++i) {
            if (methods.at(i)->id() == stored)
                current = i;
        }
    }
    m_conMethod->setCurrentIndex(qMax(current, 0));
    // Connected after setCurrentIndex, so the initial choice does not reach updateUi through the
    // signal; the explicit call below handles it once.
    connect(m_conMethod, &HLComboBox::currentItemChanged, this, &KaModuleManualAddWidget::updateUi);
    connect(m_ipAddrWidget, &KaModuleManualAddIpAddrConfigWidget::okStateChanged, this,
            &KaModuleManualAddWidget::checkOkState);
    connect(m_netSvcWidget, &KaModuleManualAddNetSvcConfigWidget::okStateChanged, this,
            &KaModuleManualAddWidget::checkOkState);
    updateUi();
}

KaModuleManualAddWidget::~KaModuleManualAddWidget()
{
    // Saved only when an item is current; an empty combo saves nothing.
    if (const KaManualConnectionMethodUI *method = currentMethod())
        HLUiStateWidgetSettings(groupName()).setValue(keyConMethod(), method->id());
}

const KaManualConnectionMethodUI *KaModuleManualAddWidget::currentMethod() const
{
    return m_conMethod->currentData().value<const KaManualConnectionMethodUI *>();
}

std::unique_ptr<TkMeas::KaModuleInfo> KaModuleManualAddWidget::moduleInfo() const
{
    // The type chosen in the base class must be a module type; any other type, or none, gives
    // null, and then createDeviceRef returns null.
    const auto *type = dynamic_cast<const TkMeas::KaModuleTypeInfo *>(currentDeviceType());
    if (!type)
        return nullptr;
    // The serial comes from the base class, and firmware version and clock id are left empty.
    return std::make_unique<TkMeas::KaModuleInfo>(type, serial(), QString(), QString());
}

bool KaModuleManualAddWidget::paramsValid() const
{
    const KaManualConnectionMethodUI *method = currentMethod();
    // Both the base class's checks and the current method's widget must pass; no current method
    // means invalid.
    return HLDeviceManualAddStdWidget::paramsValid() && method && method->paramsValid(*this);
}

TkMeas::DeviceRef *KaModuleManualAddWidget::createDeviceRef() const
{
    const KaManualConnectionMethodUI *method = currentMethod();
    return method ? method->createDeviceRef(*this) : nullptr;
}

void KaModuleManualAddWidget::retranslateUi()
{
    HLDeviceManualAddStdWidget::retranslateUi();
    // The label is looked up through the base class's form named paramsForm; if either is missing,
    // the label keeps its text.
    auto *form = findChild<QFormLayout *>(QStringLiteral("paramsForm"));
    if (auto *label = form ? qobject_cast<QLabel *>(form->labelForField(m_conMethod)) : nullptr)
        label->setText(tr("Connection Method"));
    // Item texts are reset by index, which matches the order the constructor added them.
    const QList<const KaManualConnectionMethodUI *> methods{&netSvcConMethod(), &ipAddrConMethod()};
    for (int i = 0; i < m_conMethod->count() && i < methods.size(); ++i)
        m_conMethod->setItemText(i, methods.at(i)->displayName());
}

void KaModuleManualAddWidget::updateUi()
{
    // Shows the chosen method's widget and hides the other, then reruns checkOkState so the
    // verdict follows the newly shown widget.
    if (const KaManualConnectionMethodUI *method = currentMethod())
        method->showWidgets(*this);
    checkOkState();
}
