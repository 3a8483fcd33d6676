/*
 * Declares the axial-position part of a channel: a config item parented to its channel, whose two
 * fields change through changeField and are serialised by protSave and protLoad.
 */
#pragma once

#include "measurement/config/kaconfigitem.h"

namespace TkMeas {

class KaAcqChannelConfig;
class KaAcqChannelPositionNormalDirection;

// The axial-position part of a channel: zero position and normal direction.
class KaAcqChannelPositionConfig : public KaConfigItem
{
    Q_OBJECT
public:
    explicit KaAcqChannelPositionConfig(KaAcqChannelConfig *channel);
    KaAcqChannelPositionConfig(KaAcqChannelConfig *channel,
                               const KaAcqChannelPositionConfig &other);

    KaAcqChannelConfig *channel() const { return m_channel; }
    double zeroPos() const { return m_zeroPos; }
    const KaAcqChannelPositionNormalDirection *normalDirection() const { return m_normalDirection; }

    void setZeroPos(double pos) { changeField(m_zeroPos, pos); }
    void setNormalDirection(const KaAcqChannelPositionNormalDirection *direction)
    {
        changeField(m_normalDirection, direction);
    }

protected:
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;

private:
    KaAcqChannelConfig *m_channel;
    double m_zeroPos = 0;
    // Not owned: it points to a function-local static from KaAcqChannelPositionNormalDirections,
    // so copying the pointer is all a copy needs.
    const KaAcqChannelPositionNormalDirection *m_normalDirection;
};

} // namespace TkMeas
