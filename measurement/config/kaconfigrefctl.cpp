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
    for (KaConfigRef *ref : qAsConst(m_refs))
        ref->m_registry.clear();
}

void KaConfigRefCtl::append(KaConfigRef *ref)
{
    m_refs.append(ref);
    ref->m_registry = this;
    emit refAppend(ref);
}

void KaConfigRefCtl::remove(KaConfigRef *ref)
{
    if (!m_refs.removeOne(ref))
        return;
    if (!m_refs.contains(ref))
        ref->m_registry.clear();
    emit refRemoved(ref);
}

void KaConfigRefCtl::removeRefsOf(const QObject *item)
{
    const QList<KaConfigRef *> held = item->findChildren<KaConfigRef *>();
    for (KaConfigRef *ref : held) {
        while (m_refs.contains(ref))
            remove(ref);
    }
}

} // namespace TkMeas
