#pragma once

#include <QString>

namespace TkMeas {

// A stored id of a capability enumeration with its value. Tables of them end
// with a pair whose id is null.
struct DevIdValue
{
    const char *id;
    int value;

    // The id of value in table, empty when the table has none.
    static QString idOf(const DevIdValue *table, int value);
    // The value of id in table; false, and *value untouched, when the table
    // has no such id.
    static bool valueOf(const DevIdValue *table, const QString &id, int *value);
};

} // namespace TkMeas
