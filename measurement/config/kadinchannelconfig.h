/*
 * Declares the discrete input channel, which knows its input list and its 0-based number.
 */
#pragma once

#include "measurement/config/kachannelconfig.h"

namespace TkMeas {

class KaDinConfig;

// One discrete input: only its enabled flag and custom name.
class KaDinChannelConfig : public KaChannelConfig
{
    Q_OBJECT
public:
    KaDinChannelConfig(KaDinConfig *din, int number);
    KaDinChannelConfig(KaDinConfig *din, const KaDinChannelConfig &other);

    KaDinConfig *din() const { return m_din; }
    QString defaultName() const override;
    int number() const override { return m_number; }

protected:
    // Both hooks are empty because the input stores nothing beyond what the base channel writes.
    void protSaveChannel(QJsonObject &) const override { }
    void protLoadChannel(const QJsonObject &) override { }

private:
    KaDinConfig *m_din;
    int m_number;
};

} // namespace TkMeas
