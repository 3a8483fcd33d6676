#pragma once

#include "measurement/config/kaconfigitem.h"

#include <QList>

namespace TkMeas {

class KaConfig;
class KaDoutChannelConfig;
class KaDoutChannelType;

// The relay outputs of a module, one list per relay type; each list grows to
// the module type's count and never shrinks.
class KaDoutConfig : public KaConfigItem
{
    Q_OBJECT
public:
    explicit KaDoutConfig(KaConfig *root);
    KaDoutConfig(KaConfig *root, const KaDoutConfig &other);

    KaConfig *rootConfig() const { return m_root; }
    int channelsCount(const KaDoutChannelType *type) const;
    // index must be below channelsCount(type).
    KaDoutChannelConfig *channel(const KaDoutChannelType *type, int index) const;
    const QList<KaDoutChannelConfig *> &channels(const KaDoutChannelType *type) const;
    void clear();

protected:
    void protUpdateModuleType(const KaModuleTypeInfo *info) override;
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;

private:
    QList<KaDoutChannelConfig *> &list(const KaDoutChannelType *type);
    void grow(const KaDoutChannelType *type, int count);

    KaConfig *m_root;
    QList<KaDoutChannelConfig *> m_hpChannels;
    int m_hpCount = 0;
    QList<KaDoutChannelConfig *> m_lpChannels;
    int m_lpCount = 0;
};

} // namespace TkMeas
