/*
 * A measurement reference carries a channel, a measurement number and a measurement type. It
 * writes them as three extra JSON fields of the reference and reads them back with defaults.
 */
#include "measurement/config/kaconfigrefmeas.h"

#include "measurement/config/kameastype.h"
#include "measurement/config/kanamedvalue.h"
#include "measurement/core/stdconfigkeys.h"

namespace TkMeas {

namespace {
const QString &measNumKey()
{
    static const QString key = QStringLiteral("MeasNum");
    return key;
}

const QString &measTypeKey()
{
    static const QString key = QStringLiteral("MeasType");
    return key;
}
} // namespace

KaConfigRefMeas::KaConfigRefMeas(bool valid, const QString &deviceId, int channel, int measNum,
                                 QObject *parent)
    : KaConfigRef(valid, deviceId, true, 0, parent)
    , m_channel(channel)
    , m_measNum(measNum)
    , m_measType(&KaMeasTypes::unknown())
{ }

KaConfigRefMeas::KaConfigRefMeas(const KaConfigRefMeas &other, QObject *parent)
    : KaConfigRef(other, parent)
    , m_channel(other.m_channel)
    , m_measNum(other.m_measNum)
    , m_measType(other.m_measType)
{ }

QString KaConfigRefMeas::measPosText() const
{
    // Both stored values count from 0, so channel 0 and measurement 2 give "1/3".
    return QStringLiteral("%1/%2").arg(m_channel + 1).arg(m_measNum + 1);
}

QString KaConfigRefMeas::refTypeId() const
{
    static const QString id = QStringLiteral("ka_reftype_meas");
    return id;
}

KaConfigRef *KaConfigRefMeas::clone() const
{
    return new KaConfigRefMeas(*this, nullptr);
}

void KaConfigRefMeas::protSaveRef(QJsonObject &json) const
{
    json.insert(StdConfigKeys::channel(), m_channel);
    json.insert(measNumKey(), m_measNum);
    json.insert(measTypeKey(), m_measType->id());
}

void KaConfigRefMeas::protLoadRef(const QJsonObject &json)
{
    // A missing or non-integer field loads as 0, so a partial record still yields channel 0 and
    // measurement 0.
    m_channel = json.value(StdConfigKeys::channel()).toInt(0);
    m_measNum = json.value(measNumKey()).toInt(0);
    // An id that matches none of KaMeasTypes::all() falls back to the unknown type, the same type
    // a new reference starts with.
    m_measType = findEnumValue(KaMeasTypes::all(), json.value(measTypeKey()).toString(),
                               &KaMeasTypes::unknown());
}

} // namespace TkMeas
