/*
 * Binds an element class to its kind. The kind object carries the translatable name, the id and
 * the number of input slots, and its create() constructs an Element with the given scheme and id.
 */
#pragma once

#include "measurement/config/kalogicelementconfig.h"
#include "measurement/config/kanamedvalue.h"

namespace TkMeas {

// The element kind of the element class Element.
template<typename Element>
class KaLogicElementTypeImpl : public KaTextValue<KaLogicElementType>
{
public:
    constexpr KaLogicElementTypeImpl(const char *context, const char *id, const char *name,
                                     int inputs)
        : KaTextValue(context, id, name)
        , m_inputs(inputs)
    { }

    int inputsCount() const override { return m_inputs; }
    KaLogicElementConfig *create(KaLogicScheme *scheme, int id) const override
    {
        return new Element(scheme, id);
    }

private:
    int m_inputs;
};

} // namespace TkMeas
