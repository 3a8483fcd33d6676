/*
 * Implements a configured device: how its names are built, its place in a tree of child devices
 * ordered by slot, its device and state references, and how its stored fields are loaded and
 * saved. The constructor builds the low-level configuration from the plugin. Only when one exists
 * does it also create the extension and mark the device modified on each configChanged. Names are
 * built by walking up the parent devices, with a custom name taking the place of the reference's
 * name. The destructor removes children first, then the channel source, the extension and the
 * reference.
 */
#include "framework/config/hlconfigdevice.h"

#include "framework/config/hlconfig.h"
#include "framework/config/hlconfigdevicechannelsource.h"
#include "framework/config/hlconfigdeviceka.h"
#include "framework/config/hlconfigdevicestateref.h"
#include "framework/config/hlconfigkeys.h"
#include "framework/devices/hldeviceplugin.h"
#include "framework/errors/hlerrorssource.h"
#include "measurement/core/deviceconfig.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceref.h"

#include <QJsonValue>

#include <utility>

namespace {

const QLatin1String keyLl = HLConfigKeys::ll();
const QLatin1String keyKa = HLConfigKeys::ka();
const QLatin1String keyCustomName = HLConfigKeys::customName();
const QLatin1String keyEnabled = HLConfigKeys::enabled();

const QString deviceObjType = QStringLiteral("Device");

} // namespace

HLConfigDevice::HLConfigDevice(HLConfig *config, HLDevicePlugin *plugin, TkMeas::DeviceRef *ref)
    : HLConfigInstanceIDObject(config->deviceInstanceContext(), deviceObjType, nullptr, 0)
    , m_plugin(plugin)
    , m_llConfig(plugin ? plugin->createDeviceConfig() : nullptr)
    , m_channelSource(new HLConfigDeviceChannelSource(this))
    , m_errorsSource(new HLErrorsSource(this))
{
    // Runs after m_llConfig is set, so the reference's device type reaches it before update().
    // prev is null here, so nothing is deleted, and with no state reference yet clearStateRef()
    // emits nothing.
    setDeviceRef(ref);
    if (m_llConfig) {
        m_llConfig->update();
        // The extension exists only with a low-level configuration, so a device with no plugin, or
        // whose plugin gives none, never loads or saves "ka".
        m_deviceKa = new HLConfigDeviceKa(this, m_channelSource);
        connect(m_llConfig.data(), &TkMeas::DeviceConfig::configChanged, this,
                &HLConfigDevice::onllConfigChanged);
    }
}

HLConfigDevice::~HLConfigDevice()
{
    // Each child's destructor calls removeOne on this list. Clearing it first leaves those calls
    // nothing to find, so deletion walks an unchanging copy.
    const QList<HLConfigDevice *> children = m_children;
    m_children.clear();
    qDeleteAll(children);
    if (m_parentDevice)
        m_parentDevice->m_children.removeOne(this);
    // The channels go first, announced while the extension they belong to
    // is there to answer; then the extension with its reference channels.
    delete std::exchange(m_channelSource, nullptr);
    delete std::exchange(m_deviceKa, nullptr);
    delete m_devRef;
    m_devRef = nullptr;
}

QString HLConfigDevice::customName() const
{
    return m_customName;
}

void HLConfigDevice::setCustomName(const QString &name)
{
    if (name == m_customName)
        return;
    m_customName = name;
    emit customNameChanged(name);
}

void HLConfigDevice::setEnabled(bool en)
{
    if (en == m_enabled)
        return;
    m_enabled = en;
    emit enableStateChanged(en);
}

QString HLConfigDevice::refName() const
{
    return m_devRef ? m_devRef->displayName() : QString();
}

QString HLConfigDevice::itemName() const
{
    const QString custom = customName();
    return custom.isEmpty() ? refName() : custom;
}

QString HLConfigDevice::refPathName() const
{
    if (!m_parentDevice)
        return refName();
    // Example: parent reference "A" and this reference "B" give "A, B"; deeper devices repeat the
    // step for each ancestor.
    return m_parentDevice->refPathName() + QStringLiteral(", ") + refName();
}

QString HLConfigDevice::pathName() const
{
    if (!m_parentDevice)
        return itemName();
    return m_parentDevice->pathName() + QStringLiteral(", ") + itemName();
}

QString HLConfigDevice::name() const
{
    const QString custom = customName();
    // Unlike pathName(), a custom name stands alone here, without the parents' names before it.
    return custom.isEmpty() ? refPathName() : custom;
}

bool HLConfigDevice::isSelfOrAncestorOf(const HLConfigDevice *dev) const
{
    // Walks up from dev through its parents; a null dev, or a chain that never meets this, gives
    // false.
    for (; dev; dev = dev->m_parentDevice) {
        if (dev == this)
            return true;
    }
    return false;
}

int HLConfigDevice::addChildDevice(HLConfigDevice *child)
{
    // A child without a reference counts as slot 0. The loop stops at the first child whose slot
    // is strictly greater, so equal slots keep their insertion order. Example: slots 1,2,2,4 and a
    // new slot 2 give index 3. Children without a reference never stop the loop.
    const int slot = child->devRef() ? child->devRef()->childSlot() : 0;
    int idx = m_children.size();
    for (int i = 0; i < m_children.size(); ++i) {
        const TkMeas::DeviceRef *ref = m_children.at(i)->devRef();
        if (ref && ref->childSlot() > slot) {
            idx = i;
            break;
        }
    }
    m_children.insert(idx, child);
    child->m_parentDevice = this;
    // The low-level configurations are linked only when both devices have one.
    if (m_llConfig && child->m_llConfig)
        child->m_llConfig->setParentConfig(m_llConfig.data());
    emit childDeviceAppend(child);
    return idx;
}

void HLConfigDevice::removeChildDevice(HLConfigDevice *child)
{
    // A device that is not a child leaves everything unchanged and emits nothing.
    if (!m_children.removeOne(child))
        return;
    child->m_parentDevice = nullptr;
    emit childDeviceRemoved(child);
}

void HLConfigDevice::setDeviceRef(TkMeas::DeviceRef *ref)
{
    TkMeas::DeviceRef *prev = m_devRef;
    m_devRef = ref;
    if (m_llConfig && ref && ref->info())
        m_llConfig->setDevTypeInfo(ref->info()->type());
    // Listeners get prev while it is still alive; it is deleted only after the signal, and any
    // state reference is dropped on every change of reference.
    emit deviceRefChanged(ref, prev);
    clearStateRef();
    delete prev;
}

void HLConfigDevice::setDevStateRef(QSharedPointer<HLConfigDeviceStateRef> stateRef)
{
    m_stateRef = stateRef;
    emit stateRefChanged();
}

void HLConfigDevice::clearStateRef()
{
    if (!m_stateRef)
        return;
    m_stateRef.reset();
    emit stateRefChanged();
}

void HLConfigDevice::onllConfigChanged()
{
    setModified();
}

void HLConfigDevice::instLoad(const QJsonObject &obj, TkError &err)
{
    if (m_llConfig)
        m_llConfig->load(obj.value(keyLl).toObject());
    if (m_deviceKa)
        loadSubItem(obj, m_deviceKa, keyKa, err);
    // Set directly, so loading emits no customNameChanged; a missing key gives an empty name,
    // which makes the names fall back to the reference.
    m_customName = obj.value(keyCustomName).toString();
    // A missing key counts as enabled, and setEnabled() emits only if this differs from the
    // current state.
    setEnabled(obj.value(keyEnabled).toBool(true));
}

void HLConfigDevice::instSave(QJsonObject &obj)
{
    if (m_llConfig) {
        QJsonObject ll;
        m_llConfig->save(ll);
        obj.insert(keyLl, ll);
    }
    if (m_deviceKa)
        saveSubItem(obj, m_deviceKa, keyKa);
    obj.insert(keyCustomName, m_customName);
    obj.insert(keyEnabled, m_enabled);
}
