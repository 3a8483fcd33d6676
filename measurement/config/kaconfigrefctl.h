#pragma once

#include "measurement/config/kaconfigitem.h"

#include <QHash>
#include <QList>
#include <QVector>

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
    // Takes out the first entry of ref; nothing when it has none. Amortised
    // constant time, so a large scheme leaves the registry in linear time.
    void remove(KaConfigRef *ref);
    bool contains(KaConfigRef *ref) const { return m_positions.contains(ref); }
    // Unregisters every reference held below item: a part leaving the tree
    // leaves the registry at once, not when it is finally deleted.
    void removeRefsOf(const QObject *item);

    // In the order of registration.
    const QList<KaConfigRef *> &refs() const;

signals:
    void refAppend(TkMeas::KaConfigRef *ref);
    void refRemoved(TkMeas::KaConfigRef *ref);

private:
    void compact() const;

    // Removed entries leave a null slot until the next compaction; the slots
    // of each reference are kept in ascending order.
    mutable QList<KaConfigRef *> m_refs;
    mutable QHash<KaConfigRef *, QVector<int>> m_positions;
    mutable int m_holes = 0;
};

} // namespace TkMeas
