/*
 * Linear lookups in both directions over id/value tables that end with a null id; the first
 * matching entry wins.
 */
#include "measurement/core/devidvalue.h"

namespace TkMeas {

QString DevIdValue::idOf(const DevIdValue *table, int value)
{
    // A null table counts as empty, and the loop stops at the terminating null id.
    for (const DevIdValue *p = table; p && p->id; ++p) {
        if (p->value == value)
            return QString::fromLatin1(p->id);
    }
    return QString();
}

bool DevIdValue::valueOf(const DevIdValue *table, const QString &id, int *value)
{
    for (const DevIdValue *p = table; p && p->id; ++p) {
        if (id == QLatin1String(p->id)) {
            if (value)
                *value = p->value;
            return true;
        }
    }
    return false;
}

} // namespace TkMeas
