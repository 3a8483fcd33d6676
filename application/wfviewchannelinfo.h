#pragma once

#include <QPointer>
#include <QSharedPointer>
#include <QString>

class KaDevicePollTask;

namespace TkMeas {
class DeviceRef;
class KaModuleConfig;
} // namespace TkMeas

// One acquisition channel that the waveform window may read: which channel
// of which module, through which poll task, under which configuration.
// Shared by pointer; channels are matched by that pointer.
class WfViewChannelInfo
{
public:
    WfViewChannelInfo(QSharedPointer<TkMeas::DeviceRef> ref, KaDevicePollTask *task,
                      QSharedPointer<TkMeas::KaModuleConfig> cfg, int channelIndex);

    // The channel's index in the configuration's acquisition channel list,
    // which is also its channel number on the module.
    int channelIndex() const { return m_channelIndex; }
    const QSharedPointer<TkMeas::DeviceRef> &deviceRef() const { return m_ref; }
    // Null once the launcher has deleted the stopped task.
    KaDevicePollTask *pollTask() const;
    const QSharedPointer<TkMeas::KaModuleConfig> &moduleConfig() const { return m_cfg; }

    // The channel's display name; empty when the configuration has no such channel.
    QString channelName() const;
    // "modification name (instance name)"; either part empty when unknown.
    QString moduleName() const;
    // moduleName() + "_" + channelName().
    QString selectionKey() const;

private:
    int m_channelIndex;
    QSharedPointer<TkMeas::DeviceRef> m_ref;
    QPointer<KaDevicePollTask> m_task;
    QSharedPointer<TkMeas::KaModuleConfig> m_cfg;
};
