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

    bool operator==(const EnumNamedValue &other) const
    {
        return this == &other || id() == other.id();
    }
    bool operator!=(const EnumNamedValue &other) const { return !(*this == other); }

protected:
    constexpr EnumNamedValue() = default;
    EnumNamedValue(const EnumNamedValue &) = delete;
    EnumNamedValue &operator=(const EnumNamedValue &) = delete;
};

// The position of the first value in [begin, end) whose id equals id exactly,
// else end. Loaders map stored ids back to singletons with it and pick their
// own fallback when nothing matches.
template<typename Iterator, typename Id>
Iterator findEnumValueById(Iterator begin, Iterator end, const Id &id)
{
    for (; begin != end; ++begin) {
        if ((*begin)->id() == id)
            return begin;
    }
    return end;
}

// The value of values whose id equals id, else defaultValue.
template<typename Value, typename Id>
const Value *findEnumValue(const QList<const Value *> &values, const Id &id,
                           const Value *defaultValue)
{
    const auto it = findEnumValueById(values.cbegin(), values.cend(), id);
    return it != values.cend() ? *it : defaultValue;
}

} // namespace TkMeas
