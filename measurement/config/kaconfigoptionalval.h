#pragma once

#include "measurement/config/kaconfigitem.h"

namespace TkMeas {

// A value that can be turned on and off, with the defaults the JSON loader
// falls back to.
class KaConfigOptionalVal : public KaConfigItem
{
    Q_OBJECT
public:
    KaConfigOptionalVal(bool enabled, double value, QObject *parent = nullptr);
    KaConfigOptionalVal(const KaConfigOptionalVal &other, QObject *parent);

    bool isEnabled() const { return m_enabled; }
    double value() const { return m_value; }
    bool defaultEnabled() const { return m_defaultEnabled; }
    double defaultValue() const { return m_defaultValue; }

    void setEnabled(bool enabled) { changeField(m_enabled, enabled); }
    void setValue(double value) { changeField(m_value, value); }
    // Defaults change silently: they are not part of the stored state.
    void setDefaults(bool enabled, double value);

protected:
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;

private:
    double m_defaultValue;
    bool m_defaultEnabled;
    double m_value;
    bool m_enabled;
};

} // namespace TkMeas
