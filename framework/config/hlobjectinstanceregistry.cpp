/*
 * Keeps, for each object type, the ids in use and the highest id seen. This lets loaded ids be
 * checked for duplicates and new ids be handed out above all of them. The entry for a type name is
 * created on first use.
 */
#include "framework/config/hlobjectinstanceregistry.h"

#include "framework/config/hlobjectinstanceref.h"
#include "framework/errors/hlerrors.h"

#include <limits>

void HLObjectInstanceRegistry::registerInstance(const HLObjectInstanceRef &ref, TkError &err)
{
    // operator[] creates the type's entry even when the id is then refused.
    Entry &entry = m_entries[ref.objType()];
    const qint64 id = ref.instanceId();
    if (id <= 0) {
        err.keepFirst(HLErrors::invalidObjectId());
        return;
    }
    if (entry.ids.contains(id)) {
        err.keepFirst(HLErrors::objectAlreadyPresent());
        return;
    }
    entry.ids.append(id);
    // lastId rises with loaded ids, so newInstanceId never reuses one: after loading 7, the next
    // new id is 8.
    if (id > entry.lastId)
        entry.lastId = id;
}

qint64 HLObjectInstanceRegistry::newInstanceId(const QString &objType)
{
    Entry &entry = m_entries[objType];
    qint64 id;
    if (entry.lastId < std::numeric_limits<qint64>::max()) {
        id = ++entry.lastId;
    } else {
        // A stored id at the very top leaves no greater one: take the lowest
        // free id instead of wrapping.
        id = 1;
        while (entry.ids.contains(id))
            ++id;
    }
    entry.ids.append(id);
    return id;
}

bool HLObjectInstanceRegistry::unregisterInstance(const HLObjectInstanceRef &ref)
{
    const auto it = m_entries.find(ref.objType());
    if (it == m_entries.end())
        return false;
    // removeOne drops one occurrence and lastId stays. Freed ids are therefore not handed out
    // again while lastId is below the maximum.
    return it->ids.removeOne(ref.instanceId());
}

qint64 HLObjectInstanceRegistry::lastId(const QString &objType) const
{
    return m_entries.value(objType).lastId;
}

QList<qint64> HLObjectInstanceRegistry::ids(const QString &objType) const
{
    return m_entries.value(objType).ids;
}
