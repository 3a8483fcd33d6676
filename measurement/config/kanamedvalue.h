#pragma once

#include "measurement/core/enumnamedvalue.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

namespace TkMeas {

// A value of a configuration vocabulary: a stable id and a display text
// translated in the family's context. Built as function-local statics by the
// getters.
template<typename Base>
class KaTextValue : public Base
{
public:
    constexpr KaTextValue(const char *context, const char *id, const char *name)
        : m_context(context)
        , m_id(id)
        , m_name(name)
    { }

    QString id() const override { return QString::fromLatin1(m_id); }
    QString displayName() const override { return QCoreApplication::translate(m_context, m_name); }

private:
    const char *m_context;
    const char *m_id;
    const char *m_name;
};

// A text value with the code the module uses for it in its configuration
// records.
template<typename Base>
class KaNamedValue : public KaTextValue<Base>
{
public:
    constexpr KaNamedValue(const char *context, const char *id, const char *name, int code)
        : KaTextValue<Base>(context, id, name)
        , m_code(code)
    { }

    int code() const override { return m_code; }

private:
    int m_code;
};

// The value of list whose module code is code, else defaultValue.
template<typename Value>
const Value *findEnumValueByCode(const QList<const Value *> &values, int code,
                                 const Value *defaultValue)
{
    for (const Value *value : values) {
        if (value->code() == code)
            return value;
    }
    return defaultValue;
}

// The value of list whose id is id, else defaultValue.
template<typename Value>
const Value *findEnumValue(const QList<const Value *> &values, const QString &id,
                           const Value *defaultValue)
{
    const auto it = findEnumValueById(values.cbegin(), values.cend(), id);
    return it == values.cend() ? defaultValue : *it;
}

} // namespace TkMeas
