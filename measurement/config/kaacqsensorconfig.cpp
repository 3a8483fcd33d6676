/*
 * Implements the sensor settings of one channel. The connection is chosen from those both the
 * sensor type and the module offer, and every default (coefficients, range, DC checks) comes from
 * the sensor type for that connection. Raw range and coefficient changes go through setRangeInput,
 * which recomputes the physical range via the sensor type. A change of connection resets both DC
 * checks. protSave and protLoad handle only the fields the sensor type has for the current
 * connection.
 */
#include "measurement/config/kaacqsensorconfig.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqsensorcontype.h"
#include "measurement/config/kaacqsensortype.h"
#include "measurement/config/kanamedvalue.h"
#include "measurement/core/stdconfigkeys.h"
#include "measurement/module/kamoduletypeinfo.h"

namespace TkMeas {

namespace {
const QString conTypeKey = QStringLiteral("ConType");
const QString convCoefsKey = QStringLiteral("ConvCoefs");
const QString offsetKey = QStringLiteral("Offset");
const QString scaleFactorKey = QStringLiteral("ScaleFactor");
const QString validRangeKey = QStringLiteral("ValidRange");
const QString dcCheckKey = QStringLiteral("DcCheck");
const QString shortKey = QStringLiteral("Short");
const QString openKey = QStringLiteral("Open");
} // namespace

// Members initialise in declaration order, and m_conType is declared before the coefficient and
// range fields whose defaults read it. defaultConType() needs m_type and the base's module info,
// both set earlier. Reordering the header's fields would feed them an uninitialised connection.
KaAcqSensorConfig::KaAcqSensorConfig(KaAcqChannelConfig *channel, const KaAcqSensorType *type)
    : KaConfigItem(channel->moduleTypeInfo(), channel)
    , m_channel(channel)
    , m_type(type)
    , m_conType(defaultConType())
    , m_scaleFactor(type->defaultScaleFactor(m_conType))
    , m_offset(type->defaultOffset(m_conType))
    , m_maxValue(type->defaultMaxValue(m_conType))
    , m_minValue(type->defaultMinValue(m_conType))
    , m_shortCheck(type->shortCheckEnabledDefault(m_conType) != 0,
                   type->shortCheckValueDefault(m_conType), this)
    , m_openCheck(type->openCheckEnabledDefault(m_conType) != 0,
                  type->openCheckValueDefault(m_conType), this)
{
    // The physical range starts at 0 and is computed here, once every input it depends on is set.
    recalcPhysRange();
    addSubItem(&m_shortCheck);
    addSubItem(&m_openCheck);
}

// Copies the computed physical range instead of recalculating it; the checks are copied with this
// object as their new parent.
KaAcqSensorConfig::KaAcqSensorConfig(KaAcqChannelConfig *channel, const KaAcqSensorConfig &other)
    : KaConfigItem(channel->moduleTypeInfo(), channel)
    , m_channel(channel)
    , m_type(other.m_type)
    , m_conType(other.m_conType)
    , m_scaleFactor(other.m_scaleFactor)
    , m_offset(other.m_offset)
    , m_physMaxValue(other.m_physMaxValue)
    , m_physMinValue(other.m_physMinValue)
    , m_maxValue(other.m_maxValue)
    , m_minValue(other.m_minValue)
    , m_shortCheck(other.m_shortCheck, this)
    , m_openCheck(other.m_openCheck, this)
{
    addSubItem(&m_shortCheck);
    addSubItem(&m_openCheck);
}

QList<const KaAcqSensorConType *> KaAcqSensorConfig::allowedConTypes() const
{
    // Before the module type is known, every connection the sensor type has.
    if (!moduleTypeInfo())
        return m_type->conTypes();
    QList<const KaAcqSensorConType *> allowed;
    const QList<const KaAcqSensorConType *> offered = moduleTypeInfo()->sensorConTypes();
    // Keeps the sensor type's order: if the type lists A, B, C and the module offers C, A, the
    // result is A, C. The result is empty when they share none.
    for (const KaAcqSensorConType *conType : m_type->conTypes()) {
        if (offered.contains(conType))
            allowed.append(conType);
    }
    return allowed;
}

const KaAcqSensorConType *KaAcqSensorConfig::defaultConType() const
{
    const QList<const KaAcqSensorConType *> allowed = allowedConTypes();
    return allowed.isEmpty() ? m_type->conTypes().value(0, nullptr) : allowed.first();
}

void KaAcqSensorConfig::setConType(const KaAcqSensorConType *conType)
{
    // A connection outside allowedConTypes() is ignored without notice.
    if (conType == m_conType || !allowedConTypes().contains(conType))
        return;
    m_conType = conType;
    // Only the DC checks follow the new connection; the coefficients and the range keep their
    // values.
    resetDcChecks();
    notifyConfigChanged();
}

void KaAcqSensorConfig::setMaxValue(double value)
{
    setRangeInput(m_maxValue, value);
}

void KaAcqSensorConfig::setMinValue(double value)
{
    setRangeInput(m_minValue, value);
}

void KaAcqSensorConfig::setOffset(double value)
{
    setRangeInput(m_offset, value);
}

void KaAcqSensorConfig::setScaleFactor(double value)
{
    setRangeInput(m_scaleFactor, value);
}

void KaAcqSensorConfig::setRangeInput(double &field, double value)
{
    if (fuzzyEqual(field, value))
        return;
    field = value;
    // Recomputed before the signal, so listeners already see the new physical range.
    recalcPhysRange();
    emit configChanged();
}

void KaAcqSensorConfig::recalcPhysRange()
{
    m_type->calcPhysRange(m_conType, m_minValue, m_maxValue, m_scaleFactor, m_offset,
                          &m_physMinValue, &m_physMaxValue);
}

void KaAcqSensorConfig::resetDcChecks()
{
    // Each check gets both its current state and its defaults set to the same values, taken from
    // the sensor type for the current connection.
    const bool shortEnabled = m_type->shortCheckEnabledDefault(m_conType) != 0;
    const double shortValue = m_type->shortCheckValueDefault(m_conType);
    m_shortCheck.setEnabled(shortEnabled);
    m_shortCheck.setValue(shortValue);
    m_shortCheck.setDefaults(shortEnabled, shortValue);

    const bool openEnabled = m_type->openCheckEnabledDefault(m_conType) != 0;
    const double openValue = m_type->openCheckValueDefault(m_conType);
    m_openCheck.setEnabled(openEnabled);
    m_openCheck.setValue(openValue);
    m_openCheck.setDefaults(openEnabled, openValue);
}

QString KaAcqSensorConfig::typeIdFromJson(const QJsonObject &json)
{
    // protLoad never reads this key, because the type is fixed by the constructor, so the id has
    // to be read from the JSON before the object exists.
    return json.value(StdConfigKeys::type()).toString();
}

void KaAcqSensorConfig::protSave(QJsonObject &json) const
{
    json.insert(StdConfigKeys::type(), m_type->id());
    json.insert(conTypeKey, m_conType ? m_conType->id() : QString());
    // The coefficient and range groups hold only the members the type has for this connection, and
    // each group is left out when the type has neither member.
    if (m_type->hasScaleFactor(m_conType) || m_type->hasOffset(m_conType)) {
        QJsonObject coefs;
        if (m_type->hasOffset(m_conType))
            coefs.insert(offsetKey, m_offset);
        if (m_type->hasScaleFactor(m_conType))
            coefs.insert(scaleFactorKey, m_scaleFactor);
        json.insert(convCoefsKey, coefs);
    }
    if (m_type->hasMaxValue(m_conType) || m_type->hasMinValue(m_conType)) {
        QJsonObject range;
        if (m_type->hasMaxValue(m_conType))
            range.insert(StdConfigKeys::maxValue(), m_maxValue);
        if (m_type->hasMinValue(m_conType))
            range.insert(StdConfigKeys::minValue(), m_minValue);
        json.insert(validRangeKey, range);
    }
    // The DC checks are always written, under Short and Open inside DcCheck.
    QJsonObject dcCheck;
    saveSubItem(dcCheck, &m_shortCheck, shortKey);
    saveSubItem(dcCheck, &m_openCheck, openKey);
    json.insert(dcCheckKey, dcCheck);
}

void KaAcqSensorConfig::protLoad(const QJsonObject &json)
{
    // An id that is missing, unknown or not allowed for this module falls back to
    // defaultConType().
    m_conType
            = findEnumValue(allowedConTypes(), json.value(conTypeKey).toString(), defaultConType());
    // Resetting first makes the connection's defaults the checks' defaults before the loadSubItem
    // calls below read the stored values.
    resetDcChecks();

    const KaAcqSensorConType *ct = m_conType;
    if (m_type->hasScaleFactor(ct) || m_type->hasOffset(ct)) {
        const QJsonObject coefs = json.value(convCoefsKey).toObject();
        if (m_type->hasOffset(ct))
            m_offset = coefs.value(offsetKey).toDouble(m_type->defaultOffset(ct));
        if (m_type->hasScaleFactor(ct))
            m_scaleFactor = coefs.value(scaleFactorKey).toDouble(m_type->defaultScaleFactor(ct));
    }
    if (m_type->hasMaxValue(ct) || m_type->hasMinValue(ct)) {
        const QJsonObject range = json.value(validRangeKey).toObject();
        if (m_type->hasMaxValue(ct))
            m_maxValue
                    = range.value(StdConfigKeys::maxValue()).toDouble(m_type->defaultMaxValue(ct));
        if (m_type->hasMinValue(ct))
            m_minValue
                    = range.value(StdConfigKeys::minValue()).toDouble(m_type->defaultMinValue(ct));
    }
    const QJsonObject dcCheck = json.value(dcCheckKey).toObject();
    loadSubItem(dcCheck, &m_shortCheck, shortKey);
    loadSubItem(dcCheck, &m_openCheck, openKey);
    // Unlike the setters, loading recalculates only when the type has a physical range for this
    // connection.
    if (m_type->hasPhysRange(ct))
        recalcPhysRange();
}

} // namespace TkMeas
