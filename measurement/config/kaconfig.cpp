/*
 * Builds, copies, stores and tears down the root of the module configuration tree and its seven
 * parts. Each part is created with this root as its parent and is registered as a sub-item in
 * addParts(). protSave() and protLoad() handle the custom name and six of the parts under fixed
 * keys; the reference control stays out of the JSON. The copy constructor copies each part into a
 * new tree bound to the new root.
 */
#include "measurement/config/kaconfig.h"

#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfigrefctl.h"
#include "measurement/config/kadinconfig.h"
#include "measurement/config/kadoutconfig.h"
#include "measurement/config/kaeventsconfig.h"
#include "measurement/config/kaexchconfig.h"
#include "measurement/config/kawaveformsconfig.h"
#include "measurement/core/deviceconfig.h"
#include "measurement/core/log.h"
#include "measurement/core/stdconfigkeys.h"
#include "measurement/module/kamoduletypeinfo.h"

namespace TkMeas {

namespace {
const QString acqKey = QStringLiteral("Acq");
const QString eventsKey = QStringLiteral("Events");
const QString doutKey = QStringLiteral("Dout");
const QString dinKey = QStringLiteral("Din");
const QString wfKey = QStringLiteral("Wf");
const QString exchKey = QStringLiteral("Exch");
} // namespace

// Parts are built in member declaration order, which this list follows. The reference control and
// the exchange part therefore exist before the acquisition part and the later parts, so anything
// built during their construction finds them through refCtl() and exchConfig().
KaConfig::KaConfig()
    : DeviceConfigIface(nullptr)
    , m_refCtl(new KaConfigRefCtl(this))
    , m_exch(new KaExchConfig(this))
    , m_acq(new KaAcqConfig(this))
    , m_events(new KaEventsConfig(this))
    , m_dout(new KaDoutConfig(this))
    , m_din(new KaDinConfig(this))
    , m_waveforms(new KaWaveformsConfig(this))
{
    addParts();
}

KaConfig::KaConfig(const KaConfig &other)
    : DeviceConfigIface(nullptr)
    , m_refCtl(new KaConfigRefCtl(this, *other.m_refCtl))
    , m_exch(new KaExchConfig(this, *other.m_exch))
    , m_acq(new KaAcqConfig(this, *other.m_acq))
    , m_events(new KaEventsConfig(this, *other.m_events))
    , m_dout(new KaDoutConfig(this, *other.m_dout))
    , m_din(new KaDinConfig(this, *other.m_din))
    , m_waveforms(new KaWaveformsConfig(this, *other.m_waveforms))
    , m_customName(other.m_customName)
{
    addParts();
}

// The body runs before Qt deletes the child parts, so every part, the reference control among
// them, still exists while the others release what they hold.
KaConfig::~KaConfig()
{
    // The owners of references go while the registry still stands.
    m_dout->clear();
    m_waveforms->deleteAll();
    m_events->deleteAll();
    m_acq->clearChannels();
}

void KaConfig::addParts()
{
    addSubItem(m_refCtl);
    addSubItem(m_acq);
    addSubItem(m_events);
    addSubItem(m_dout);
    addSubItem(m_din);
    addSubItem(m_waveforms);
    addSubItem(m_exch);
}

void KaConfig::setCustomName(const QString &name)
{
    if (name == m_customName)
        return;
    m_customName = name;
    emit configChanged();
    emit devnameChanged(name);
}

void KaConfig::reportLoadDropped(const QString &what)
{
    // With no owning device configuration, the drop is only logged as a warning.
    if (deviceConfig())
        deviceConfig()->reportLoadDropped(what);
    else
        Log::instance()->warning(what);
}

QString KaConfig::cfgIfaceName() const
{
    static const QString name = QStringLiteral("Ka");
    return name;
}

void KaConfig::protSave(QJsonObject &json) const
{
    json.insert(StdConfigKeys::customName(), m_customName);
    saveSubItem(json, m_acq, acqKey);
    saveSubItem(json, m_events, eventsKey);
    saveSubItem(json, m_dout, doutKey);
    saveSubItem(json, m_din, dinKey);
    saveSubItem(json, m_waveforms, wfKey);
    saveSubItem(json, m_exch, exchKey);
}

void KaConfig::protLoad(const QJsonObject &json)
{
    m_customName = json.value(StdConfigKeys::customName()).toString();
    // Parts load in the order they are saved, acquisition first and exchange last.
    loadSubItem(json, m_acq, acqKey);
    loadSubItem(json, m_events, eventsKey);
    loadSubItem(json, m_dout, doutKey);
    loadSubItem(json, m_din, dinKey);
    loadSubItem(json, m_waveforms, wfKey);
    loadSubItem(json, m_exch, exchKey);
}

void KaConfig::protUpdateInfo(const DeviceTypeInfo *info)
{
    // Null when the description belongs to another device family; moduleTypeInfo() then answers
    // null.
    m_typeInfo = dynamic_cast<const KaModuleTypeInfo *>(info);
    DeviceConfigIface::protUpdateInfo(info);
}

} // namespace TkMeas
