#pragma once

#include <QList>
#include <QString>

namespace TkMeas {

// Base of every named-value family. Each value is an immutable, data-free
// singleton returned by a static getter; display texts are translated at each
// call, ids are stable and stored.
template<typename T>
class EnumNamedValue
{
public:
    virtual T id() const = 0;
    virtual QString displayName() const = 0;
    virtual ~EnumNamedValue() = default;

    bool operator==(const EnumNamedValue &other) const { return this == &other || id() == other.id(); }
    bool operator!=(const EnumNamedValue &other) const { return !(*this == other); }

protected:
    constexpr EnumNamedValue() = default;
    EnumNamedValue(const EnumNamedValue &) = delete;
    EnumNamedValue &operator=(const EnumNamedValue &) = delete;
};

// The first value of the list whose id equals id exactly, else defaultValue.
template<typename Value, typename Id>
const Value *findEnumValueById(const QList<const Value *> &values, const Id &id,
                               const Value *defaultValue = nullptr)
{
    for (const Value *value : values) {
        if (value->id() == id)
            return value;
    }
    return defaultValue;
}

} // namespace TkMeas
