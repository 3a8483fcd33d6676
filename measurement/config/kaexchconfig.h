#pragma once

#include "measurement/config/kaconfigitem.h"

namespace TkMeas {

class KaConfig;

// The module's data exchange settings: whether it publishes its data.
class KaExchConfig : public KaConfigItem
{
    Q_OBJECT
public:
    explicit KaExchConfig(KaConfig *root);
    KaExchConfig(KaConfig *root, const KaExchConfig &other);

    bool isPubEnabled() const { return m_pubEnabled; }
    void setPubEnabled(bool enabled);

signals:
    void pubEnableStateChanged();

protected:
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;

private:
    bool m_pubEnabled = false;
};

} // namespace TkMeas
