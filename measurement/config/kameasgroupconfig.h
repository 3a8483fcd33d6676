/*
 * Declares the measurement group config, which owns the list of measurements built by its
 * constructors and records the channel and group type it belongs to.
 */
#pragma once

#include "measurement/config/kaconfigitem.h"

#include <QList>

namespace TkMeas {

class KaAcqChannelConfig;
class KaConfig;
class KaMeasConfig;
class KaMeasGroupType;

// A group of measurements of one channel, one per measurement type of its
// group type.
class KaMeasGroupConfig : public KaConfigItem
{
    Q_OBJECT
public:
    KaMeasGroupConfig(KaAcqChannelConfig *channel, const KaMeasGroupType *groupType);
    KaMeasGroupConfig(KaAcqChannelConfig *channel, const KaMeasGroupConfig &other);

    KaAcqChannelConfig *channel() const { return m_channel; }
    const KaMeasGroupType *groupType() const { return m_groupType; }
    // For a new group, the order follows the group type's measTypes(); for a copy, it follows the
    // source group's list.
    const QList<KaMeasConfig *> &measurements() const { return m_measurements; }
    KaConfig *rootConfig() const;

    static QString typeIdFromJson(const QJsonObject &json);

protected:
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;

private:
    void append(KaMeasConfig *meas);

    KaAcqChannelConfig *m_channel;
    const KaMeasGroupType *m_groupType;
    QList<KaMeasConfig *> m_measurements;
};

} // namespace TkMeas
