#pragma once

#include "measurement/config/kaconfigitem.h"

#include <QList>

namespace TkMeas {

class KaConfig;
class KaDinChannelConfig;

// The discrete inputs of a module; the list grows to the module type's
// count and never shrinks.
class KaDinConfig : public KaConfigItem
{
    Q_OBJECT
public:
    explicit KaDinConfig(KaConfig *root);
    KaDinConfig(KaConfig *root, const KaDinConfig &other);

    KaConfig *rootConfig() const { return m_root; }
    const QList<KaDinChannelConfig *> &channels() const { return m_channels; }
    int count() const { return m_count; }

protected:
    void protUpdateModuleType(const KaModuleTypeInfo *info) override;
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;

private:
    void grow(int count);

    KaConfig *m_root;
    QList<KaDinChannelConfig *> m_channels;
    int m_count = 0;
};

} // namespace TkMeas
