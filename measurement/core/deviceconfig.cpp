/*
 * Collects the capability sections a derived configuration provides and drives them. init()
 * gathers the non-null sections and forwards their changes. save() and load() map each section to
 * a sub-object under its cfgIfaceName(). The setters pass the parent configuration, the device
 * type and the device to the configuration's own hook first, then to every section. While a load
 * runs, section changes are not forwarded and dropped-content notes are collected, so a load ends
 * with one configChanged() and the notes reported together.
 */
#include "measurement/core/deviceconfig.h"

#include "measurement/core/devadcconfig.h"
#include "measurement/core/device.h"
#include "measurement/core/devindigconfig.h"
#include "measurement/core/devoutsyncconfig.h"
#include "measurement/core/log.h"

namespace TkMeas {

DeviceConfig::DeviceConfig()
    : QObject(nullptr)
{ }

DeviceConfig::~DeviceConfig() = default;

const QString &DeviceConfig::devTypeNameKey()
{
    static const QString key = QStringLiteral("DevTypeName");
    return key;
}

void DeviceConfig::init()
{
    // The output section is reached through outConfig() only.
    const QList<DeviceConfigIface *> candidates
            = {adcConfig(),    adcIcpConfig(),       syncMarksRecvConfig(), inDigConfig(),
               inCntrConfig(), syncMarksGenConfig(), adcTareConfig(),       devSpecificIface()};
    // Null sections are skipped, so the list holds only the sections this device has.
    for (DeviceConfigIface *section : candidates) {
        if (section)
            m_sections.append(section);
    }
    for (DeviceConfigIface *section : qAsConst(m_sections)) {
        section->init(this);
        // init(this) runs before the connection, so changes a section makes while initialising are
        // not forwarded.
        connect(section, &DeviceConfigItem::configChanged, this,
                &DeviceConfig::onModuleIfaceChanged);
    }
}

void DeviceConfig::save(QJsonObject &json) const
{
    // The type name is written first; load() compares it before reading anything else.
    json.insert(devTypeNameKey(), devTypeName());
    protSave(json);
    for (const DeviceConfigIface *section : m_sections) {
        QJsonObject sub;
        section->protSave(sub);
        json.insert(section->cfgIfaceName(), sub);
    }
}

bool DeviceConfig::load(const QJsonObject &json, QStringList *dropped)
{
    m_loading = true;
    m_dropped.clear();
    const QString foundName = json.value(devTypeNameKey()).toString();
    const bool ours = foundName == devTypeName();
    if (ours) {
        protLoad(json);
        for (DeviceConfigIface *section : qAsConst(m_sections))
            section->load(json.value(section->cfgIfaceName()).toObject());
        // update() runs after every section has loaded, so the sections and protUpdate see the
        // complete loaded state.
        update();
    } else {
        Log::instance()->warning(
                tr("Found configuration for invalid device type: expected %1, found %2")
                        .arg(devTypeName(), foundName));
    }
    m_loading = false;
    for (const QString &what : qAsConst(m_dropped))
        Log::instance()->warning(what);
    if (dropped)
        *dropped = m_dropped;
    m_dropped.clear();
    // Announced either way: whoever shows the configuration re-reads it.
    emit configChanged();
    return ours;
}

void DeviceConfig::reportLoadDropped(const QString &what)
{
    if (m_loading)
        m_dropped.append(what);
    else
        Log::instance()->warning(what);
}

void DeviceConfig::update()
{
    for (DeviceConfigIface *section : qAsConst(m_sections))
        section->update();
    protUpdate();
}

double DeviceConfig::inDataRate() const
{
    double rate = 0;
    if (const auto *adc = qobject_cast<const DevAdcConfig *>(adcConfig()))
        rate += adc->adcEnabledChannelsCount() * adc->adcChFreq() * adc->adcSampleSize();
    const auto *din = qobject_cast<const DevInDigConfig *>(inDigConfig());
    if (din && din->inDigEnabled())
        rate += din->inDigFreq() * din->inDigSampleSize();
    return rate;
}

double DeviceConfig::outDataRate() const
{
    // Counted while the outputs run in the first mode: every analog channel of
    // the synchronous output, and the digital outputs once when one takes part.
    const auto *out = qobject_cast<const DevOutSyncConfig *>(outConfig());
    if (!out || out->outSyncMode() != DevOutSyncConfig::ModeCycle)
        return 0;
    double rate = 0;
    for (int ch = 0; ch < out->outDacChannelsCount(); ++ch) {
        if (out->outDacChSyncEnabled(ch))
            rate += out->outDacFreq() * out->outDacSampleSize();
    }
    for (int ch = 0; ch < out->outDigChannelsCount(); ++ch) {
        if (out->outDigChSyncEnabled(ch)) {
            rate += out->outDigFreq() * out->outDigSampleSize();
            // The break counts the digital outputs only once: two synchronised DAC channels at
            // 1000 Hz with 2 bytes each, plus any synchronised digital lines at 1000 Hz with 2
            // bytes, give 6000.
            break;
        }
    }
    return rate;
}

void DeviceConfig::onModuleIfaceChanged()
{
    if (!m_loading)
        emit configChanged();
}

void DeviceConfig::setParentConfig(const DeviceConfig *parent)
{
    // The configuration's own hook runs before m_parent changes, so it can still read the previous
    // parent through parentConfig().
    protUpdateParent(parent);
    m_parent = parent;
    for (DeviceConfigIface *section : qAsConst(m_sections))
        section->protUpdateParent(parent);
}

void DeviceConfig::setDevTypeInfo(const DeviceTypeInfo *info)
{
    protUpdateInfo(info);
    // A null type reaches only the configuration's own hook, never the sections.
    if (!info)
        return;
    for (DeviceConfigIface *section : qAsConst(m_sections))
        section->protUpdateInfo(info);
}

void DeviceConfig::setDevice(Device *device)
{
    // The device's type is passed first, so the sections already know it when they receive the
    // device.
    setDevTypeInfo(device ? device->devTypeInfo() : nullptr);
    protUpdateDevice(device);
    for (DeviceConfigIface *section : qAsConst(m_sections))
        section->protUpdateDevice(device);
}

} // namespace TkMeas
