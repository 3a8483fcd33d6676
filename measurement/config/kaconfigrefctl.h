#pragma once

#include "measurement/config/kaconfigitem.h"

#include <QList>

namespace TkMeas {

class KaConfig;
class KaConfigRef;

// The registry of every reference of one configuration tree, so that an
// editor can list and follow them. It owns none of them.
class KaConfigRefCtl : public KaConfigItem
{
    Q_OBJECT
public:
    explicit KaConfigRefCtl(KaConfig *root);
    // The copied owners register their copied references themselves.
    KaConfigRefCtl(KaConfig *root, const KaConfigRefCtl &other);
    ~KaConfigRefCtl() override;

    void append(KaConfigRef *ref);
    void remove(KaConfigRef *ref);
    // Unregisters every reference held below item: a part leaving the tree
    // leaves the registry at once, not when it is finally deleted.
    void removeRefsOf(const QObject *item);

    const QList<KaConfigRef *> &refs() const { return m_refs; }

signals:
    void refAppend(TkMeas::KaConfigRef *ref);
    void refRemoved(TkMeas::KaConfigRef *ref);

private:
    QList<KaConfigRef *> m_refs;
};

} // namespace TkMeas
