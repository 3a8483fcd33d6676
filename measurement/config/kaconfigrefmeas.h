/*
 * Declares the measurement reference: its position fields with getters, setters that go through
 * changeField, and the save and load hooks of the base reference.
 */
#pragma once

#include "measurement/config/kaconfigref.h"

namespace TkMeas {

class KaMeasType;

// A reference to a measurement by its channel and its number there.
class KaConfigRefMeas : public KaConfigRef
{
    Q_OBJECT
public:
    // The measurement type is not an argument; it starts as the unknown type.
    KaConfigRefMeas(bool valid, const QString &deviceId, int channel, int measNum,
                    QObject *parent = nullptr);
    KaConfigRefMeas(const KaConfigRefMeas &other, QObject *parent);

    int channel() const { return m_channel; }
    int measNum() const { return m_measNum; }
    const KaMeasType *measType() const { return m_measType; }

    void setChannel(int channel) { changeField(m_channel, channel); }
    void setMeasNum(int num) { changeField(m_measNum, num); }
    void setMeasType(const KaMeasType *type) { changeField(m_measType, type); }

    // "channel/measurement", both counted from 1.
    QString measPosText() const;

    QString refTypeId() const override;
    KaConfigRef *clone() const override;

protected:
    void protSaveRef(QJsonObject &json) const override;
    void protLoadRef(const QJsonObject &json) override;

private:
    // Counted from 0, as is m_measNum; measPosText adds 1 to each.
    int m_channel;
    int m_measNum;
    // Saved and loaded by its id.
    const KaMeasType *m_measType;
};

} // namespace TkMeas
