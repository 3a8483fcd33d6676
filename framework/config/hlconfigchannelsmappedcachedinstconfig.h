#pragma once

#include "framework/config/hlconfiginput.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>

class HLConfigChannel;
class HLConfigChannelMapped;
class HLConfigChannelMappedPtr;
class HLConfigChannelsRef;

// Keeps numbered mapped configurations per channel of an input, in the
// input's channel order: a new channel starts with one, a channel that
// disappears leaves its configurations as JSON in a cache, and a channel
// with the same key gets them back when it reappears. A subclass supplies
// the concrete kind.
class HLConfigChannelsMappedCachedInstConfig : public HLConfigObject
{
    Q_OBJECT

public:
    // Follows the input's channels reference, also when the input changes it.
    // Once the input is destroyed the keeper has no channels: it caches and
    // drops its configurations and makes no new ones.
    HLConfigChannelsMappedCachedInstConfig(HLConfig *config, HLConfigInput *input,
                                           QObject *parent = nullptr);
    ~HLConfigChannelsMappedCachedInstConfig() override;

    HLConfigInput *input() const { return m_input; }
    const QList<HLConfigChannelMapped *> &mappedConfigs() const { return m_mappedConfigs; }
    QList<HLConfigChannelMapped *> channelConfigs(const HLConfigChannel *ch) const;
    bool canAddConfig(const HLConfigChannel *ch) const;
    int insertIndex(const QString &key, bool after) const;
    void addMappedConfig(HLConfigChannelMapped *m);
    HLConfigChannelMapped *addChannelConfig(HLConfigChannel *ch);
    // Attached only when it names a channel of the input (and, given one,
    // that channel); an instance number the channel already has is
    // replaced by the next free one.
    HLConfigChannelMapped *loadMappedConfig(const QJsonObject &obj, TkError &err,
                                            const HLConfigChannel *forChannel = nullptr);
    bool hasCached(const QString &key) const { return m_cache.contains(key); }

signals:
    void channelMappedConfigAppend(HLConfigChannelMapped *chMappedCfg);
    void channelMappedConfigRemoved(HLConfigChannelMapped *chMappedCfg);
    void channelMappedConfigsMoved(QList<HLConfigChannelMapped *> chMappedCfg);
    void channelMappedConfigChanged(HLConfigChannelMapped *chMappedCfg);

protected:
    // A new mapped configuration for the instance ptr describes, or null;
    // index is the current number of mapped configurations.
    virtual HLConfigChannelMapped *createMappedConfig(const HLConfigChannelMappedPtr &ptr,
                                                      int index)
            = 0;
    // How many configurations one channel may have; negative: no limit.
    virtual int maxInstances() const = 0;

    void configLoad(const QJsonObject &, TkError &) override { }
    void configSave(QJsonObject &) override { }

private slots:
    void onChannelsAppend(QList<HLConfigChannel *> chs);
    void onChannelsRemoved(QList<HLConfigChannel *> chs);
    void onChannelsMoved(QList<HLConfigChannel *> chs);
    void onChannelConfigChanged();
    void onChannelsRefChanged(HLConfigChannelsRef *ref, HLConfigChannelsRef *oldRef);
    void onInputDestroyed();

private:
    void follow(HLConfigChannelsRef *ref);
    int nextInstanceNum(const HLConfigChannel *ch) const;
    // Saves own (the configurations of one channel) into the cache under
    // key, announces each removal and deletes them.
    void cacheAndDrop(const QString &key, const QList<HLConfigChannelMapped *> &own);

    QHash<QString, QList<QJsonObject>> m_cache;
    QList<HLConfigChannelMapped *> m_mappedConfigs;
    QPointer<HLConfigInput> m_input;
    QPointer<HLConfigChannelsRef> m_ref;
};
