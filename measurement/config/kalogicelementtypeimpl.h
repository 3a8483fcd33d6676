#pragma once

#include "measurement/config/kalogicelementconfig.h"

#include <QCoreApplication>

namespace TkMeas {

// The element kind of the element class Element.
template<typename Element>
class KaLogicElementTypeImpl : public KaLogicElementType
{
public:
    constexpr KaLogicElementTypeImpl(const char *context, const char *id, const char *name,
                                     int inputs)
        : m_context(context)
        , m_id(id)
        , m_name(name)
        , m_inputs(inputs)
    { }

    QString id() const override { return QString::fromLatin1(m_id); }
    QString displayName() const override { return QCoreApplication::translate(m_context, m_name); }
    int inputsCount() const override { return m_inputs; }
    KaLogicElementConfig *create(KaLogicScheme *scheme, int id) const override
    {
        return new Element(scheme, id);
    }

private:
    const char *m_context;
    const char *m_id;
    const char *m_name;
    int m_inputs;
};

} // namespace TkMeas
