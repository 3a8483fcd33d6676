/*
 * Declares the measurement config, a channel config item that belongs to a measurement group. It
 * keeps a type, an index into the group type's list, a number and the editable values. Getters are
 * inline, the plain-value setters route through changeField, and the filter limits are forwarded
 * to the type with the current channel.
 */
#pragma once

#include "measurement/config/kachannelconfig.h"

#include <QList>

namespace TkMeas {

class KaAcqChannelConfig;
class KaMeasFilterConfig;
class KaMeasGroupConfig;
class KaMeasParameterType;
class KaMeasType;
class KaSetpointConfig;
class Unit;

// One measurement of an acquisition channel: range, clamp, change threshold,
// trip multiplier, harmonic number, detector, relative mode, filters and
// setpoints. Every default comes from its type, asked with the channel as it
// is when the measurement is built.
class KaMeasConfig : public KaChannelConfig
{
    Q_OBJECT
public:
    // Takes every default from the group type's type at typeIndex.
    KaMeasConfig(KaMeasGroupConfig *group, int typeIndex);
    // Copies other's values and children under group; the number is not copied.
    KaMeasConfig(KaMeasGroupConfig *group, const KaMeasConfig &other);

    KaMeasGroupConfig *group() const { return m_group; }
    const KaAcqChannelConfig *channel() const;
    // Set only by the constructors and never changed afterwards.
    const KaMeasType *measType() const { return m_measType; }
    // Index into the group type's measTypes() that chose m_measType.
    int typeIndex() const { return m_typeIndex; }

    QString defaultName() const override;
    // 0 until setNumber is called.
    int number() const override { return m_number; }
    // Only the channel numbers its measurements.
    void setNumber(int num);

    bool isBaseValueEnabled() const { return m_baseValueEnabled; }
    double baseValue() const { return m_baseValue; }
    double nx() const { return m_nx; }
    double minValue() const { return m_minValue; }
    double maxValue() const { return m_maxValue; }
    double clampValue() const { return m_clampValue; }
    double changeThreshold() const { return m_changeThreshold; }
    double tripMultiplier() const { return m_tripMultiplier; }
    // Null when the type offers no detectors.
    const KaMeasParameterType *paramType() const { return m_paramType; }
    // Null when the type had no such filter for the channel at construction.
    KaMeasFilterConfig *filterHp() const { return m_filterHp; }
    KaMeasFilterConfig *filterLp() const { return m_filterLp; }
    KaSetpointConfig *alertSetpoint() const { return m_alertSetpoint; }
    KaSetpointConfig *dangerSetpoint() const { return m_dangerSetpoint; }
    // dB while the relative mode is on.
    const Unit &unit() const;

    // The detectors the type offers for the current channel; the list may be empty.
    QList<const KaMeasParameterType *> paramTypes() const;
    void setParamType(const KaMeasParameterType *type);
    // These store the value as given, without any range check.
    void setMinValue(double value) { changeField(m_minValue, value); }
    void setMaxValue(double value) { changeField(m_maxValue, value); }
    void setClampValue(double value) { changeField(m_clampValue, value); }
    void setChangeThreshold(double value) { changeField(m_changeThreshold, value); }
    void setTripMultiplier(double value) { changeField(m_tripMultiplier, value); }
    void setNx(double value) { changeField(m_nx, value); }
    bool isBaseValueSupported() const;
    void setBaseValue(double value);
    void setBaseValueEnabled(bool enabled);

    double hpFilterMinFreq() const;
    double hpFilterDefaultFreq() const;
    double hpFilterMaxFreq() const;
    bool hpFilterDefaultEnabled() const;
    bool hpFilterDisableAllowed() const;
    double lpFilterMinFreq() const;
    double lpFilterDefaultFreq() const;
    double lpFilterMaxFreq() const;
    bool lpFilterDefaultEnabled() const;
    bool lpFilterDisableAllowed() const;

    // Reads the type id from a saved measurement object without building one.
    static QString typeIdFromJson(const QJsonObject &json);

signals:
    // Emitted by setNumber before configChanged.
    void measNumberChanged(int num);

protected:
    void protSaveChannel(QJsonObject &json) const override;
    void protLoadChannel(const QJsonObject &json) override;

private:
    void addSubItems();

    // Set at construction and never changed.
    KaMeasGroupConfig *m_group;
    const KaMeasType *m_measType;
    int m_typeIndex;
    // Starts at 0; only setNumber changes it.
    int m_number = 0;
    // Both constructors set every value field, so none needs a default here.
    bool m_baseValueEnabled;
    double m_baseValue;
    double m_nx;
    double m_minValue;
    double m_maxValue;
    double m_clampValue;
    double m_changeThreshold;
    double m_tripMultiplier;
    const KaMeasParameterType *m_paramType;
    // Created in the constructors and registered as sub-items; the filters may stay null.
    KaMeasFilterConfig *m_filterHp = nullptr;
    KaMeasFilterConfig *m_filterLp = nullptr;
    KaSetpointConfig *m_alertSetpoint = nullptr;
    KaSetpointConfig *m_dangerSetpoint = nullptr;
};

} // namespace TkMeas
