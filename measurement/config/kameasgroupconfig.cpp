/*
 * Builds a measurement group for one channel. A new group gets one measurement per type of the
 * group type, in that order; a copy gets copies of another group's measurements. Saving writes the
 * group type id and the measurement list. Loading matches each saved entry to an existing
 * measurement by type id, so it never creates or removes measurements.
 */
#include "measurement/config/kameasgroupconfig.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaitemlist.h"
#include "measurement/config/kameasconfig.h"
#include "measurement/config/kameasgrouptype.h"
#include "measurement/config/kameastype.h"
#include "measurement/core/stdconfigkeys.h"

#include <QJsonArray>

namespace TkMeas {

namespace {
const QString measListKey = QStringLiteral("MeasList");
} // namespace

KaMeasGroupConfig::KaMeasGroupConfig(KaAcqChannelConfig *channel, const KaMeasGroupType *groupType)
    : KaConfigItem(channel->moduleTypeInfo(), channel)
    , m_channel(channel)
    , m_groupType(groupType)
{
    // The loop index becomes the measurement's index into measTypes().
    const int count = groupType->measTypes().size();
    for (int i = 0; i < count; ++i)
        append(new KaMeasConfig(this, i));
}

KaMeasGroupConfig::KaMeasGroupConfig(KaAcqChannelConfig *channel, const KaMeasGroupConfig &other)
    : KaConfigItem(channel->moduleTypeInfo(), channel)
    , m_channel(channel)
    , m_groupType(other.m_groupType)
{
    for (const KaMeasConfig *meas : other.m_measurements)
        append(new KaMeasConfig(this, *meas));
}

// Keeps sub-item registration and the list in step; both constructors add through here.
void KaMeasGroupConfig::append(KaMeasConfig *meas)
{
    addSubItem(meas);
    m_measurements.append(meas);
}

// Measurements reach the root through this call, since their constructor asks the group for it.
KaConfig *KaMeasGroupConfig::rootConfig() const
{
    return m_channel->rootConfig();
}

QString KaMeasGroupConfig::typeIdFromJson(const QJsonObject &json)
{
    return json.value(StdConfigKeys::type()).toString();
}

void KaMeasGroupConfig::protSave(QJsonObject &json) const
{
    json.insert(StdConfigKeys::type(), m_groupType->id());
    json.insert(measListKey, saveItems(m_measurements));
}

void KaMeasGroupConfig::protLoad(const QJsonObject &json)
{
    // Entries with no matching type id are skipped. If two measurements share an id, only the
    // first one is loaded, and a repeated entry loads that same measurement again.
    const QJsonArray list = json.value(measListKey).toArray();
    for (const QJsonValue &value : list) {
        const QJsonObject obj = value.toObject();
        const QString typeId = KaMeasConfig::typeIdFromJson(obj);
        for (KaMeasConfig *meas : qAsConst(m_measurements)) {
            if (meas->measType()->id() == typeId) {
                meas->load(obj);
                break;
            }
        }
    }
}

} // namespace TkMeas
