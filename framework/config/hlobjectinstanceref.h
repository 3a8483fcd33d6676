#pragma once

#include "framework/config/hlstoreditem.h"

// Identifies one configuration object: its type name, scope and id, stored
// as the JSON object "InstanceRef". An id of 0 or less is not assigned.
class HLObjectInstanceRef : public HLStoredItem
{
public:
    HLObjectInstanceRef(const QString &objType, const QString &scope, bool typeFixed,
                        qint64 instanceId);
    HLObjectInstanceRef(const HLObjectInstanceRef &other);
    HLObjectInstanceRef &operator=(const HLObjectInstanceRef &other);
    ~HLObjectInstanceRef() override;

    const QString &objType() const { return m_objType; }
    const QString &scope() const { return m_scope; }
    bool isTypeFixed() const { return m_typeFixed; }
    qint64 instanceId() const { return m_instanceId; }
    void setId(qint64 id) { m_instanceId = id; }
    bool isValid() const { return !m_objType.isEmpty() && m_instanceId > 0; }

    // The stored id rule: a decimal text; null, another JSON type, junk or
    // a value outside 64 bits give 0.
    static qint64 idFromJson(const QJsonValue &value);

protected:
    void protLoad(const QJsonObject &obj, TkError &err) override;
    void protSave(QJsonObject &obj) override;

private:
    QString m_scope;
    QString m_objType;
    bool m_typeFixed;
    qint64 m_instanceId;
};
