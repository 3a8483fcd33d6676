/*
 * Stores and restores one setpoint: its condition type by id, and its two hysteresis thresholds as
 * sub-items inside a nested Thresholds object. A new setpoint starts disabled. The copying
 * constructor keeps the kind, condition and thresholds of the other setpoint but places the copy
 * under another measurement.
 */
#include "measurement/config/kasetpointconfig.h"

#include "measurement/config/kameasconfig.h"
#include "measurement/config/kanamedvalue.h"
#include "measurement/config/kasetpointconditiontype.h"
#include "measurement/core/stdconfigkeys.h"

namespace TkMeas {

namespace {
const QString condTypeKey = QStringLiteral("CondType");
const QString thresholdsKey = QStringLiteral("Thresholds");
} // namespace

KaSetpointConfig::KaSetpointConfig(KaMeasConfig *measurement, int kind)
    : KaConfigItem(measurement->moduleTypeInfo(), measurement)
    , m_measurement(measurement)
    , m_kind(kind)
    , m_condType(&KaSetpointConditionTypes::disabled())
    , m_upper(this)
    , m_under(this)
{
    // Both thresholds are member objects, registered here as sub-items of this setpoint.
    addSubItem(&m_upper);
    addSubItem(&m_under);
}

KaSetpointConfig::KaSetpointConfig(KaMeasConfig *measurement, const KaSetpointConfig &other)
    : KaConfigItem(measurement->moduleTypeInfo(), measurement)
    , m_measurement(measurement)
    , m_kind(other.m_kind)
    , m_condType(other.m_condType)
    , m_upper(other.m_upper, this)
    , m_under(other.m_under, this)
{
    addSubItem(&m_upper);
    addSubItem(&m_under);
}

void KaSetpointConfig::protSave(QJsonObject &json) const
{
    // The condition is saved by its id text, not by its module code, so the id strings must not
    // change while saved documents exist.
    json.insert(condTypeKey, m_condType->id());
    QJsonObject thresholds;
    saveSubItem(thresholds, &m_upper, StdConfigKeys::upper());
    saveSubItem(thresholds, &m_under, StdConfigKeys::under());
    json.insert(thresholdsKey, thresholds);
}

void KaSetpointConfig::protLoad(const QJsonObject &json)
{
    // An id that is missing, or that matches none of the five conditions, loads as disabled.
    m_condType = findEnumValue(KaSetpointConditionTypes::all(), json.value(condTypeKey).toString(),
                               &KaSetpointConditionTypes::disabled());
    const QJsonObject thresholds = json.value(thresholdsKey).toObject();
    loadSubItem(thresholds, &m_upper, StdConfigKeys::upper());
    loadSubItem(thresholds, &m_under, StdConfigKeys::under());
}

} // namespace TkMeas
