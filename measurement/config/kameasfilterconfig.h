#pragma once

#include "measurement/config/kaconfigitem.h"

namespace TkMeas {

class KaMeasConfig;

// The high-pass (kind 0) or low-pass (kind 1) filter of a measurement.
class KaMeasFilterConfig : public KaConfigItem
{
    Q_OBJECT
public:
    enum Kind { HighPass = 0, LowPass = 1 };

    KaMeasFilterConfig(KaMeasConfig *measurement, int kind);
    KaMeasFilterConfig(KaMeasConfig *measurement, const KaMeasFilterConfig &other);

    int kind() const { return m_kind; }
    KaMeasConfig *measurement() const { return m_measurement; }
    double freq() const { return m_freq; }
    bool isEnabled() const { return m_enabled; }

    // Ignored unless the measurement type lets this filter be disabled.
    void setEnabled(bool enabled);
    // Clamped to the measurement type's range for this kind.
    void setFreq(double freq);

    double minFreq() const;
    double maxFreq() const;
    double defaultFreq() const;
    bool defaultEnabled() const;
    bool disableAllowed() const;

protected:
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;

private:
    int m_kind;
    KaMeasConfig *m_measurement;
    double m_freq;
    bool m_enabled;
};

} // namespace TkMeas
