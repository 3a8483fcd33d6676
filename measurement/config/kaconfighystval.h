/*
 * Declares a threshold item with a hysteresis value. Both start at 0 and are saved to and loaded
 * from JSON.
 */
#pragma once

#include "measurement/config/kaconfigitem.h"

namespace TkMeas {

// A threshold with its hysteresis.
class KaConfigHystVal : public KaConfigItem
{
    Q_OBJECT
public:
    explicit KaConfigHystVal(QObject *parent = nullptr);
    KaConfigHystVal(const KaConfigHystVal &other, QObject *parent);

    double value() const { return m_value; }
    double hystValue() const { return m_hystValue; }
    // Both setters compare fuzzily, so a change within the 1e-12 tolerance is neither stored nor
    // announced.
    void setValue(double value) { changeField(m_value, value); }
    void setHystValue(double value) { changeField(m_hystValue, value); }

    static const QString &hystValueKey();

protected:
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;

private:
    double m_value = 0;
    double m_hystValue = 0;
};

} // namespace TkMeas
