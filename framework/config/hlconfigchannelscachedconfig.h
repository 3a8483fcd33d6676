#pragma once

#include "framework/config/hlconfigobject.h"

#include <QHash>
#include <QList>

class HLConfigChannel;

// Keeps the JSON of channels that disappear and gives it back when a
// channel with the same configuration key reappears. Fed by a tracker's or
// a source's channelsAppend and channelsRemoved.
class HLConfigChannelsCachedConfig : public HLConfigObject
{
    Q_OBJECT

public:
    explicit HLConfigChannelsCachedConfig(HLConfig *config, QObject *parent = nullptr);
    ~HLConfigChannelsCachedConfig() override;

    const QList<HLConfigChannel *> &channels() const { return m_channels; }
    bool hasCached(const QString &key) const { return m_cache.contains(key); }

public slots:
    void onChannelsAppend(QList<HLConfigChannel *> chs);
    void onChannelsRemoved(QList<HLConfigChannel *> chs);

protected:
    void configLoad(const QJsonObject &, TkError &) override { }
    void configSave(QJsonObject &) override { }

private:
    QHash<QString, QJsonObject> m_cache;
    QList<HLConfigChannel *> m_channels;
};
