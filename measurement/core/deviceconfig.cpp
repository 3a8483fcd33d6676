#include "measurement/core/deviceconfig.h"

#include "measurement/core/device.h"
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
    for (DeviceConfigIface *section : candidates) {
        if (section)
            m_sections.append(section);
    }
    for (DeviceConfigIface *section : qAsConst(m_sections)) {
        section->init(this);
        connect(section, &DeviceConfigItem::configChanged, this,
                &DeviceConfig::onModuleIfaceChanged);
    }
}

void DeviceConfig::save(QJsonObject &json) const
{
    json.insert(devTypeNameKey(), devTypeName());
    protSave(json);
    for (const DeviceConfigIface *section : m_sections) {
        QJsonObject sub;
        section->protSave(sub);
        json.insert(section->cfgIfaceName(), sub);
    }
}

bool DeviceConfig::load(const QJsonObject &json)
{
    const QString foundName = json.value(devTypeNameKey()).toString();
    if (foundName != devTypeName()) {
        Log::instance()->warning(
                tr("Found configuration for invalid device type: expected %1, found %2")
                        .arg(devTypeName(), foundName));
        return false;
    }

    m_loading = true;
    protLoad(json);
    for (DeviceConfigIface *section : qAsConst(m_sections))
        section->load(json.value(section->cfgIfaceName()).toObject());
    update();
    m_loading = false;
    emit configChanged();
    return true;
}

void DeviceConfig::update()
{
    for (DeviceConfigIface *section : qAsConst(m_sections))
        section->update();
    protUpdate();
}

void DeviceConfig::onModuleIfaceChanged()
{
    if (!m_loading)
        emit configChanged();
}

void DeviceConfig::setParentConfig(const DeviceConfig *parent)
{
    protUpdateParent(parent);
    m_parent = parent;
    for (DeviceConfigIface *section : qAsConst(m_sections))
        section->protUpdateParent(parent);
}

void DeviceConfig::setDevTypeInfo(const DeviceTypeInfo *info)
{
    protUpdateInfo(info);
    if (!info)
        return;
    for (DeviceConfigIface *section : qAsConst(m_sections))
        section->protUpdateInfo(info);
}

void DeviceConfig::setDevice(Device *device)
{
    setDevTypeInfo(device ? device->devTypeInfo() : nullptr);
    protUpdateDevice(device);
    for (DeviceConfigIface *section : qAsConst(m_sections))
        section->protUpdateDevice(device);
}

} // namespace TkMeas
