/*
 * Keeps every registered reference in registration order, with repeats allowed. Removing one nulls
 * its slot instead of shifting the list. A per-reference table of slot numbers finds that slot,
 * and a hole count decides when both are rebuilt without the nulls.
 */
#include "measurement/config/kaconfigrefctl.h"

#include "measurement/config/kaconfig.h"
#include "measurement/config/kaconfigref.h"

namespace TkMeas {

KaConfigRefCtl::KaConfigRefCtl(KaConfig *root)
    : KaConfigItem(root)
{ }

KaConfigRefCtl::KaConfigRefCtl(KaConfig *root, const KaConfigRefCtl &)
    : KaConfigItem(root->moduleTypeInfo(), root)
{ }

KaConfigRefCtl::~KaConfigRefCtl()
{
    // Clears the back-pointer of each live reference so that none points at this destroyed
    // registry.
    for (KaConfigRef *ref : qAsConst(m_refs)) {
        if (ref)
            ref->m_registry.clear();
    }
}

void KaConfigRefCtl::append(KaConfigRef *ref)
{
    m_positions[ref].append(m_refs.size());
    m_refs.append(ref);
    ref->m_registry = this;
    emit refAppend(ref);
}

void KaConfigRefCtl::remove(KaConfigRef *ref)
{
    const auto it = m_positions.find(ref);
    if (it == m_positions.end())
        return;
    // Example: list [A, B, A] with A at slots 0 and 2. Removing A nulls slot 0, making one hole,
    // which is not above 3/2 = 1. Removing B then makes two holes, and the list compacts to [A].
    m_refs[it->takeFirst()] = nullptr;
    ++m_holes;
    if (it->isEmpty()) {
        m_positions.erase(it);
        ref->m_registry.clear();
    }
    // Compacting once the holes outnumber the entries keeps removal linear.
    if (m_holes > m_refs.size() / 2)
        compact();
    emit refRemoved(ref);
}

const QList<KaConfigRef *> &KaConfigRefCtl::refs() const
{
    if (m_holes > 0)
        compact();
    return m_refs;
}

void KaConfigRefCtl::compact() const
{
    QList<KaConfigRef *> kept;
    kept.reserve(m_refs.size() - m_holes);
    for (KaConfigRef *ref : qAsConst(m_refs)) {
        if (ref)
            kept.append(ref);
    }
    m_refs.swap(kept);
    m_holes = 0;
    m_positions.clear();
    for (int i = 0; i < m_refs.size(); ++i)
        m_positions[m_refs.at(i)].append(i);
}

void KaConfigRefCtl::removeRefsOf(const QObject *item)
{
    const QList<KaConfigRef *> held = item->findChildren<KaConfigRef *>();
    for (KaConfigRef *ref : held) {
        while (contains(ref))
            remove(ref);
    }
}

} // namespace TkMeas
