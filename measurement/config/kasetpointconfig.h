/*
 * Declares the setpoint item of a measurement: a kind, a condition type that decides which
 * thresholds apply, and an upper and an under threshold with hysteresis, both held as members.
 */
#pragma once

#include "measurement/config/kaconfighystval.h"
#include "measurement/config/kaconfigitem.h"

namespace TkMeas {

class KaMeasConfig;
class KaSetpointConditionType;

// The alert (kind 0) or danger (kind 1) setpoint of a measurement.
class KaSetpointConfig : public KaConfigItem
{
    Q_OBJECT
public:
    enum Kind { Alert = 0, Danger = 1 };

    KaSetpointConfig(KaMeasConfig *measurement, int kind);
    KaSetpointConfig(KaMeasConfig *measurement, const KaSetpointConfig &other);

    KaMeasConfig *measurement() const { return m_measurement; }
    int kind() const { return m_kind; }
    const KaSetpointConditionType *condType() const { return m_condType; }
    void setCondType(const KaSetpointConditionType *type) { changeField(m_condType, type); }

    KaConfigHystVal *upper() { return &m_upper; }
    const KaConfigHystVal *upper() const { return &m_upper; }
    KaConfigHystVal *under() { return &m_under; }
    const KaConfigHystVal *under() const { return &m_under; }

protected:
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;

private:
    KaMeasConfig *m_measurement;
    // Holds the int exactly as given; nothing here restricts it to the two Kind values.
    int m_kind;
    // Points to a shared condition value and never owns it.
    const KaSetpointConditionType *m_condType;
    KaConfigHystVal m_upper;
    KaConfigHystVal m_under;
};

} // namespace TkMeas
