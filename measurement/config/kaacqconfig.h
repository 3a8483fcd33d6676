#pragma once

#include "measurement/config/kaconfigitem.h"

#include <QList>

namespace TkMeas {

class KaAcqChannelConfig;
class KaConfig;
class KaMeasConfig;

// The acquisition channels of a module, one per acquisition input of its
// type; the list grows to the type's count and never shrinks.
class KaAcqConfig : public KaConfigItem
{
    Q_OBJECT
public:
    explicit KaAcqConfig(KaConfig *root);
    KaAcqConfig(KaConfig *root, const KaAcqConfig &other);

    KaConfig *rootConfig() const { return m_root; }
    const QList<KaAcqChannelConfig *> &channels() const { return m_channels; }
    int channelsCount() const { return m_channelsCount; }
    double adcFreq() const { return m_adcFreq; }

    KaMeasConfig *channelMeas(int ch, int measNum) const;
    void clearChannels();

protected:
    void protUpdateModuleType(const KaModuleTypeInfo *info) override;
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;

private:
    KaAcqChannelConfig *appendChannel();

    KaConfig *m_root;
    QList<KaAcqChannelConfig *> m_channels;
    int m_channelsCount = 0;
    double m_adcFreq = 128000;
};

} // namespace TkMeas
