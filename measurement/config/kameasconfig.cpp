/*
 * Holds the settings of one measurement and moves them to and from JSON. Construction either asks
 * the measurement type for every default, passing the channel of the owning group, or copies
 * another measurement. Both paths then create the optional filters and the two setpoints and
 * register them through addSubItems(). Plain setters go through changeField, and the base-value
 * setters do nothing when the type has no relative mode. protSaveChannel and protLoadChannel use
 * the same keys, with both setpoints nested under one object and filters written only when
 * present.
 */
#include "measurement/config/kameasconfig.h"

#include "measurement/config/kameasfilterconfig.h"
#include "measurement/config/kameasgroupconfig.h"
#include "measurement/config/kameasgrouptype.h"
#include "measurement/config/kameasparametertype.h"
#include "measurement/config/kameastype.h"
#include "measurement/config/kanamedvalue.h"
#include "measurement/config/kasetpointconfig.h"
#include "measurement/core/stdconfigkeys.h"
#include "measurement/core/units.h"

namespace TkMeas {

namespace {
// Keys of the measurement's JSON object. Save and load must agree on each one, or a saved value
// silently falls back to its default on load.
const QString paramTypeKey = QStringLiteral("ParamType");
const QString clampValueKey = QStringLiteral("ClampValue");
const QString changeThreshKey = QStringLiteral("ChangeThresh");
const QString tripMultKey = QStringLiteral("TripMult");
const QString nxKey = QStringLiteral("nx");
// The relative mode: {"Enabled", "BaseValue"}.
const QString relModeKey = QStringLiteral("RelMode");
const QString baseValueKey = QStringLiteral("BaseValue");
const QString filterHpKey = QStringLiteral("FilterHP");
const QString filterLpKey = QStringLiteral("FilterLP");
// Alert and Danger are keys inside the Setpoints object, not in the measurement object itself.
const QString setpointsKey = QStringLiteral("Setpoints");
const QString alertKey = QStringLiteral("Alert");
const QString dangerKey = QStringLiteral("Danger");
} // namespace

// typeIndex must be a valid index into the group type's measTypes(). The group must already know
// its channel, because every default below is asked through channel().
KaMeasConfig::KaMeasConfig(KaMeasGroupConfig *group, int typeIndex)
    : KaChannelConfig(group->rootConfig(), group, true)
    , m_group(group)
    , m_measType(group->groupType()->measTypes().at(typeIndex))
    , m_typeIndex(typeIndex)
{
    // m_group is set in the initializer list, so channel() already works here.
    const KaAcqChannelConfig *ch = channel();
    m_baseValueEnabled = m_measType->defaultBaseValueEnabled(ch);
    m_baseValue = m_measType->defaultBaseValue(ch);
    m_nx = m_measType->defaultNx(ch);
    m_minValue = m_measType->defaultMinValue(ch);
    m_maxValue = m_measType->defaultMaxValue(ch);
    m_clampValue = m_measType->defaultClampValue(ch);
    m_changeThreshold = m_measType->defaultChangeThreshold(ch);
    m_tripMultiplier = m_measType->defaultTripMultiplier(ch);
    m_paramType = m_measType->defaultParamType(ch);
    // A filter exists only where the type says so for this channel. Otherwise the pointer stays
    // null, and each later use checks for that.
    if (m_measType->hpFilterPresent(ch))
        m_filterHp = new KaMeasFilterConfig(this, KaMeasFilterConfig::HighPass);
    if (m_measType->lpFilterPresent(ch))
        m_filterLp = new KaMeasFilterConfig(this, KaMeasFilterConfig::LowPass);
    // Both setpoints are always created, so code that reads them needs no null check.
    m_alertSetpoint = new KaSetpointConfig(this, KaSetpointConfig::Alert);
    m_dangerSetpoint = new KaSetpointConfig(this, KaSetpointConfig::Danger);
    // Registration happens after all children exist, in the order high-pass, low-pass, alert,
    // danger.
    addSubItems();
}

// Type and index come from other, not from the new group's type, so both groups are expected to
// share a group type. m_number is not copied and starts at 0.
KaMeasConfig::KaMeasConfig(KaMeasGroupConfig *group, const KaMeasConfig &other)
    : KaChannelConfig(other, group->rootConfig(), group)
    , m_group(group)
    , m_measType(other.m_measType)
    , m_typeIndex(other.m_typeIndex)
    , m_baseValueEnabled(other.m_baseValueEnabled)
    , m_baseValue(other.m_baseValue)
    , m_nx(other.m_nx)
    , m_minValue(other.m_minValue)
    , m_maxValue(other.m_maxValue)
    , m_clampValue(other.m_clampValue)
    , m_changeThreshold(other.m_changeThreshold)
    , m_tripMultiplier(other.m_tripMultiplier)
    , m_paramType(other.m_paramType)
{
    // Filter presence follows other's filters rather than asking the type again.
    if (other.m_filterHp)
        m_filterHp = new KaMeasFilterConfig(this, *other.m_filterHp);
    if (other.m_filterLp)
        m_filterLp = new KaMeasFilterConfig(this, *other.m_filterLp);
    m_alertSetpoint = new KaSetpointConfig(this, *other.m_alertSetpoint);
    m_dangerSetpoint = new KaSetpointConfig(this, *other.m_dangerSetpoint);
    addSubItems();
}

void KaMeasConfig::addSubItems()
{
    if (m_filterHp)
        addSubItem(m_filterHp);
    if (m_filterLp)
        addSubItem(m_filterLp);
    addSubItem(m_alertSetpoint);
    addSubItem(m_dangerSetpoint);
}

const KaAcqChannelConfig *KaMeasConfig::channel() const
{
    return m_group->channel();
}

// Example: a type shown as X with the RMS detector gives "X (RMS)"; with no detector, just "X".
QString KaMeasConfig::defaultName() const
{
    QString name = m_measType->displayName();
    if (m_paramType)
        name += QStringLiteral(" (%1)").arg(m_paramType->displayName());
    return name;
}

// Both signals fire only on a real change; setting the same number emits nothing.
void KaMeasConfig::setNumber(int num)
{
    if (num == m_number)
        return;
    m_number = num;
    emit measNumberChanged(num);
    emit configChanged();
}

const Unit &KaMeasConfig::unit() const
{
    if (m_baseValueEnabled)
        return Units::Relative::db();
    return m_measType->unit();
}

QList<const KaMeasParameterType *> KaMeasConfig::paramTypes() const
{
    return m_measType->paramTypes(channel());
}

// A detector not in paramTypes() for the current channel is ignored, which keeps m_paramType one
// of the offered detectors.
void KaMeasConfig::setParamType(const KaMeasParameterType *type)
{
    if (type == m_paramType || !paramTypes().contains(type))
        return;
    m_paramType = type;
    emit configChanged();
    // The detector is part of defaultName(), so the shown name changes only while no custom name
    // overrides it.
    if (customName().isEmpty())
        emit displayNameChanged();
}

bool KaMeasConfig::isBaseValueSupported() const
{
    return m_measType->baseValueSupported(channel());
}

// Ignored when the type has no relative mode, so the stored value keeps its default.
void KaMeasConfig::setBaseValue(double value)
{
    if (isBaseValueSupported())
        changeField(m_baseValue, value);
}

void KaMeasConfig::setBaseValueEnabled(bool enabled)
{
    if (isBaseValueSupported())
        changeField(m_baseValueEnabled, enabled);
}

// Filter limits are asked of the type at each call with the current channel, unlike the values
// stored at construction.
double KaMeasConfig::hpFilterMinFreq() const
{
    return m_measType->hpFilterMinFreq(channel());
}

double KaMeasConfig::hpFilterDefaultFreq() const
{
    return m_measType->hpFilterDefaultFreq(channel());
}

double KaMeasConfig::hpFilterMaxFreq() const
{
    return m_measType->hpFilterMaxFreq(channel());
}

bool KaMeasConfig::hpFilterDefaultEnabled() const
{
    return m_measType->hpFilterDefaultEnabled(channel());
}

bool KaMeasConfig::hpFilterDisableAllowed() const
{
    return m_measType->hpFilterDisableAllowed(channel());
}

double KaMeasConfig::lpFilterMinFreq() const
{
    return m_measType->lpFilterMinFreq(channel());
}

double KaMeasConfig::lpFilterDefaultFreq() const
{
    return m_measType->lpFilterDefaultFreq(channel());
}

double KaMeasConfig::lpFilterMaxFreq() const
{
    return m_measType->lpFilterMaxFreq(channel());
}

bool KaMeasConfig::lpFilterDefaultEnabled() const
{
    return m_measType->lpFilterDefaultEnabled(channel());
}

bool KaMeasConfig::lpFilterDisableAllowed() const
{
    return m_measType->lpFilterDisableAllowed(channel());
}

// Reads only the type id, so the group can pick the matching measurement before loading into it.
QString KaMeasConfig::typeIdFromJson(const QJsonObject &json)
{
    return json.value(StdConfigKeys::type()).toString();
}

void KaMeasConfig::protSaveChannel(QJsonObject &json) const
{
    json.insert(StdConfigKeys::type(), m_measType->id());
    if (m_paramType)
        json.insert(paramTypeKey, m_paramType->id());
    json.insert(StdConfigKeys::minValue(), m_minValue);
    json.insert(StdConfigKeys::maxValue(), m_maxValue);
    json.insert(clampValueKey, m_clampValue);
    json.insert(changeThreshKey, m_changeThreshold);
    json.insert(tripMultKey, m_tripMultiplier);
    json.insert(nxKey, m_nx);
    // The relative-mode object is written only for types that support it; load skips it under the
    // same test.
    if (isBaseValueSupported())
        json.insert(relModeKey,
                    QJsonObject{{StdConfigKeys::enabled(), m_baseValueEnabled},
                                {baseValueKey, m_baseValue}});
    if (m_filterHp)
        saveSubItem(json, m_filterHp, filterHpKey);
    if (m_filterLp)
        saveSubItem(json, m_filterLp, filterLpKey);
    // Both setpoints are saved into one object that is nested under the Setpoints key.
    QJsonObject setpoints;
    saveSubItem(setpoints, m_alertSetpoint, alertKey);
    saveSubItem(setpoints, m_dangerSetpoint, dangerKey);
    json.insert(setpointsKey, setpoints);
}

// The type is not read here, because the group has already matched it by id. Any missing or
// wrongly typed key falls back to the type's default for the current channel. Example: an absent
// ClampValue gives defaultClampValue(ch).
void KaMeasConfig::protLoadChannel(const QJsonObject &json)
{
    const KaAcqChannelConfig *ch = channel();
    const QList<const KaMeasParameterType *> params = paramTypes();
    // The detector is read only when the type offers any, with the type's default detector passed
    // as the fallback.
    if (!params.isEmpty())
        m_paramType = findEnumValue(params, json.value(paramTypeKey).toString(),
                                    m_measType->defaultParamType(ch));
    m_minValue = json.value(StdConfigKeys::minValue()).toDouble(m_measType->defaultMinValue(ch));
    m_maxValue = json.value(StdConfigKeys::maxValue()).toDouble(m_measType->defaultMaxValue(ch));
    m_clampValue = json.value(clampValueKey).toDouble(m_measType->defaultClampValue(ch));
    m_changeThreshold
            = json.value(changeThreshKey).toDouble(m_measType->defaultChangeThreshold(ch));
    m_tripMultiplier = json.value(tripMultKey).toDouble(m_measType->defaultTripMultiplier(ch));
    m_nx = json.value(nxKey).toDouble(m_measType->defaultNx(ch));
    if (isBaseValueSupported()) {
        const QJsonObject rel = json.value(relModeKey).toObject();
        m_baseValueEnabled = rel.value(StdConfigKeys::enabled())
                                     .toBool(m_measType->defaultBaseValueEnabled(ch));
        m_baseValue = rel.value(baseValueKey).toDouble(m_measType->defaultBaseValue(ch));
    }
    // Filter entries in the JSON are ignored when this measurement has no such filter.
    if (m_filterHp)
        loadSubItem(json, m_filterHp, filterHpKey);
    if (m_filterLp)
        loadSubItem(json, m_filterLp, filterLpKey);
    // A missing Setpoints value yields an empty object, from which each setpoint loads whatever it
    // finds.
    const QJsonObject setpoints = json.value(setpointsKey).toObject();
    loadSubItem(setpoints, m_alertSetpoint, alertKey);
    loadSubItem(setpoints, m_dangerSetpoint, dangerKey);
}

} // namespace TkMeas
