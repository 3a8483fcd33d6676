/*
 * A value type that names one configuration object by type, scope and instance id, and reads and
 * writes these as JSON. The id is stored as decimal text and parsed back by idFromJson, which
 * turns anything unreadable into 0, the unassigned value. A fixed type keeps loaded data from
 * overwriting the type and scope.
 */
#include "framework/config/hlobjectinstanceref.h"

#include "framework/config/hlconfigkeys.h"

#include <QJsonValue>

namespace {

const QLatin1String keyObjType = HLConfigKeys::objType();
const QLatin1String keyInstanceId = HLConfigKeys::instanceId();
const QLatin1String keyScope = HLConfigKeys::scope();

} // namespace

HLObjectInstanceRef::HLObjectInstanceRef(const QString &objType, const QString &scope,
                                         bool typeFixed, qint64 instanceId)
    : m_scope(scope)
    , m_objType(objType)
    , m_typeFixed(typeFixed)
    , m_instanceId(instanceId)
{ }

HLObjectInstanceRef::HLObjectInstanceRef(const HLObjectInstanceRef &other)
    : HLStoredItem(other)
    , m_scope(other.m_scope)
    , m_objType(other.m_objType)
    , m_typeFixed(other.m_typeFixed)
    , m_instanceId(other.m_instanceId)
{ }

// The base part is not assigned here; its copy assignment does nothing anyway.
HLObjectInstanceRef &HLObjectInstanceRef::operator=(const HLObjectInstanceRef &other)
{
    m_scope = other.m_scope;
    m_objType = other.m_objType;
    m_typeFixed = other.m_typeFixed;
    m_instanceId = other.m_instanceId;
    return *this;
}

HLObjectInstanceRef::~HLObjectInstanceRef() = default;

qint64 HLObjectInstanceRef::idFromJson(const QJsonValue &value)
{
    // Non-string values also end at 0, because toString gives empty text for them. For example,
    // "42" gives 42, while the JSON number 42 gives 0.
    if (value.isNull())
        return 0;
    bool ok = false;
    const qint64 id = value.toString().toLongLong(&ok, 10);
    return ok ? id : 0;
}

void HLObjectInstanceRef::protLoad(const QJsonObject &obj, TkError &)
{
    if (!m_typeFixed) {
        const QString type = obj.value(keyObjType).toString();
        // Empty or missing values keep the type and scope given at construction.
        if (!type.isEmpty())
            m_objType = type;
        const QString scope = obj.value(keyScope).toString();
        if (!scope.isEmpty())
            m_scope = scope;
    }
    // The id is always replaced, so a missing key leaves 0.
    m_instanceId = idFromJson(obj.value(keyInstanceId));
}

void HLObjectInstanceRef::protSave(QJsonObject &obj)
{
    obj.insert(keyObjType, m_objType);
    // An unassigned id is left out of the JSON, and it reads back as 0.
    if (m_instanceId > 0)
        obj.insert(keyInstanceId, QString::number(m_instanceId));
    if (!m_scope.isEmpty())
        obj.insert(keyScope, m_scope);
}
