/*
 * Implements the acquisition channel reference on top of the common reference fields:
 * construction, a parentless clone, and JSON save and load of the channel number and channel type.
 */
#include "measurement/config/kaconfigrefacqch.h"

#include "measurement/config/kaacqchanneltype.h"
#include "measurement/config/kanamedvalue.h"
#include "measurement/core/stdconfigkeys.h"

namespace TkMeas {

// A new reference starts with the unknown channel type until setChannelType or protLoadRef
// replaces it.
KaConfigRefAcqCh::KaConfigRefAcqCh(int auxFlag, bool valid,
                                   const QList<const KaAcqChannelType *> &allowedTypes,
                                   bool deviceIdEnabled, const QString &deviceId, int channel,
                                   QObject *parent)
    : KaConfigRef(valid, deviceId, deviceIdEnabled, auxFlag, parent)
    , m_channel(channel)
    , m_channelType(&KaAcqChannelTypes::unknown())
    , m_allowedTypes(allowedTypes)
{ }

KaConfigRefAcqCh::KaConfigRefAcqCh(const KaConfigRefAcqCh &other, QObject *parent)
    : KaConfigRef(other, parent)
    , m_channel(other.m_channel)
    , m_channelType(other.m_channelType)
    , m_allowedTypes(other.m_allowedTypes)
{ }

void KaConfigRefAcqCh::setAllowedTypes(const QList<const KaAcqChannelType *> &types)
{
    changeField(m_allowedTypes, types);
}

QString KaConfigRefAcqCh::refTypeId() const
{
    static const QString id = QStringLiteral("ka_reftype_acq_ch");
    return id;
}

KaConfigRef *KaConfigRefAcqCh::clone() const
{
    return new KaConfigRefAcqCh(*this, nullptr);
}

void KaConfigRefAcqCh::protSaveRef(QJsonObject &json) const
{
    json.insert(StdConfigKeys::channel(), m_channel);
    // Replaces the reference kind written by the common part.
    json.insert(StdConfigKeys::type(), m_channelType->id());
}

void KaConfigRefAcqCh::protLoadRef(const QJsonObject &json)
{
    m_channel = json.value(StdConfigKeys::channel()).toInt(0);
    // A missing channel loads 0. A type string that is missing or not found falls back to the
    // unknown type passed as the default.
    m_channelType
            = findEnumValue(KaAcqChannelTypes::all(), json.value(StdConfigKeys::type()).toString(),
                            &KaAcqChannelTypes::unknown());
}

} // namespace TkMeas
