#pragma once

#include "framework/config/hlconfiginstancecontext.h"
#include "framework/config/hlobjectinstanceregistry.h"

#include <QObject>

class HLConfigChannelsCtl;
class HLConfigChannelsRef;
class HLConfigDevicesCtl;

// The configuration document: the parent of its configuration objects, the
// owner of the configured device tree, the channel tracker over the devices'
// channel sources, and the instance-id registry with the scope written into
// every device's "InstanceRef".
// The channels reference lists the tracker's channels (those of the enabled
// devices); the module references search it.
class HLConfig : public QObject
{
    Q_OBJECT

public:
    explicit HLConfig(QObject *parent = nullptr);
    // Takes down the device tree first, while the channel tracker and the
    // registry are still there to follow its channels out.
    ~HLConfig() override;

    HLObjectInstanceRegistry &instanceRegistry() { return m_registry; }
    const QString &scope() const { return m_scope; }
    void setScope(const QString &scope) { m_scope = scope; }
    HLConfigInstanceContext deviceInstanceContext();

    // Values above 1 show channel numbers counted from one (and so enter
    // new channel keys that way); 0 by default.
    int numbering() const { return m_numbering; }
    void setNumbering(int numbering) { m_numbering = numbering; }

    HLConfigDevicesCtl *devicesCtl() const { return m_devicesCtl; }
    HLConfigChannelsCtl *channelsCtl() const { return m_channelsCtl; }
    HLConfigChannelsRef *channelsRef() const { return m_channelsRef; }

private:
    HLObjectInstanceRegistry m_registry;
    QString m_scope;
    int m_numbering = 0;
    HLConfigDevicesCtl *m_devicesCtl;
    HLConfigChannelsCtl *m_channelsCtl;
    HLConfigChannelsRef *m_channelsRef;
};
