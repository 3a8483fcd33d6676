#pragma once

#include "measurement/config/kaconfigitem.h"
#include "measurement/config/kaconfigoptionalval.h"

#include <QList>

namespace TkMeas {

class KaAcqChannelConfig;
class KaAcqSensorConType;
class KaAcqSensorType;

// The sensor of one acquisition channel: its type (fixed), connection,
// conversion coefficients, valid signal range and the two DC checks.
class KaAcqSensorConfig : public KaConfigItem
{
    Q_OBJECT
public:
    KaAcqSensorConfig(KaAcqChannelConfig *channel, const KaAcqSensorType *type);
    KaAcqSensorConfig(KaAcqChannelConfig *channel, const KaAcqSensorConfig &other);

    KaAcqChannelConfig *channel() const { return m_channel; }
    const KaAcqSensorType *type() const { return m_type; }
    const KaAcqSensorConType *conType() const { return m_conType; }
    double scaleFactor() const { return m_scaleFactor; }
    double offset() const { return m_offset; }
    double physMaxValue() const { return m_physMaxValue; }
    double physMinValue() const { return m_physMinValue; }
    double maxValue() const { return m_maxValue; }
    double minValue() const { return m_minValue; }
    KaConfigOptionalVal *shortCheck() { return &m_shortCheck; }
    const KaConfigOptionalVal *shortCheck() const { return &m_shortCheck; }
    KaConfigOptionalVal *openCheck() { return &m_openCheck; }
    const KaConfigOptionalVal *openCheck() const { return &m_openCheck; }

    // The connections both the sensor type and the module offer.
    QList<const KaAcqSensorConType *> allowedConTypes() const;
    // The first allowed connection. Without module type information (or when
    // the two share none) the sensor type's first connection, so a sensor
    // always has one.
    const KaAcqSensorConType *defaultConType() const;

    void setConType(const KaAcqSensorConType *conType);
    void setMaxValue(double value);
    void setMinValue(double value);
    void setOffset(double value);
    void setScaleFactor(double value);
    void resetDcChecks();

    static QString typeIdFromJson(const QJsonObject &json);

protected:
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;

private:
    void setRangeInput(double &field, double value);
    void recalcPhysRange();

    KaAcqChannelConfig *m_channel;
    const KaAcqSensorType *m_type;
    const KaAcqSensorConType *m_conType;
    double m_scaleFactor;
    double m_offset;
    double m_physMaxValue = 0;
    double m_physMinValue = 0;
    double m_maxValue;
    double m_minValue;
    KaConfigOptionalVal m_shortCheck;
    KaConfigOptionalVal m_openCheck;
};

} // namespace TkMeas
