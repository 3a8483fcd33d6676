/*
 * Builds and maintains one node of the detected-devices tree, which owns its children and finds
 * its record's plugin once at construction. A node is checkable when it is unconfigured and served
 * by a plugin, or when any child is checkable, and this is recomputed when a child is added or the
 * configured device changes. User marks go down to checkable children before the node's own value
 * is set.
 */
#include "framework/config/hldeviceconmodelitem.h"

#include "framework/config/hlconfigdevice.h"
#include "framework/config/hlconfigdevicestateref.h"
#include "framework/devices/hldeviceplugin.h"
#include "framework/devices/hldeviceplugins.h"
#include "measurement/core/deviceref.h"

#include <algorithm>

HLDeviceConModelItem::HLDeviceConModelItem(const QSharedPointer<HLConfigDeviceStateRef> &record,
                                           HLDeviceConModelItem *parent)
    : TreeParamsSelectedItem(Qt::Unchecked, true)
    , m_record(record)
    , m_parent(parent)
{
    // No plugin is looked up for the root or a record without a reference, so such an item is
    // never checkable on its own.
    if (m_record && m_record->ref())
        m_plugin = HLDevicePlugins::findForRef(m_record->ref());
}

HLDeviceConModelItem::~HLDeviceConModelItem()
{
    qDeleteAll(m_children);
}

HLDeviceConModelItem *
HLDeviceConModelItem::addChild(const QSharedPointer<HLConfigDeviceStateRef> &record)
{
    auto *item = new HLDeviceConModelItem(record, this);
    const TkMeas::DeviceRef *ref = record ? record->ref() : nullptr;
    int at = m_children.size();
    // Example: children with slots 1, 3, 3, 5 and a new slot 3 is inserted before 5, at index 3; a
    // top-level reference, or one with no later slot, goes last.
    if (ref && ref->parent()) {
        const int slot = ref->childSlot();
        for (int i = 0; i < m_children.size(); ++i) {
            const HLDeviceConModelItem *other = m_children.at(i);
            const TkMeas::DeviceRef *otherRef = other->m_record ? other->m_record->ref() : nullptr;
            if (otherRef && otherRef->childSlot() > slot) {
                at = i;
                break;
            }
        }
    }
    m_children.insert(at, item);
    updateCheckFlag();
    return item;
}

void HLDeviceConModelItem::deleteChildren()
{
    // The list is emptied before the children are deleted, so no deleted child stays reachable
    // through it during deletion.
    const QList<HLDeviceConModelItem *> children = m_children;
    m_children.clear();
    qDeleteAll(children);
}

bool HLDeviceConModelItem::hasCheckableChild() const
{
    return std::any_of(m_children.cbegin(), m_children.cend(),
                       [](const HLDeviceConModelItem *c) { return c->isCheckable(); });
}

void HLDeviceConModelItem::updateCheckFlag()
{
    setCheckable((!m_config && m_plugin) || hasCheckableChild());
}

void HLDeviceConModelItem::setConfig(HLConfigDevice *config)
{
    m_config = config;
    // A null config, reference or record leaves the item unmatched.
    m_matched = config && config->devRef() && m_record && m_record->matchesRef(*config->devRef());
    updateCheckFlag();
}

QList<HLDeviceConModelItem *> HLDeviceConModelItem::descendants() const
{
    QList<HLDeviceConModelItem *> out;
    for (HLDeviceConModelItem *c : m_children) {
        out.append(c);
        out.append(c->descendants());
    }
    return out;
}

QString HLDeviceConModelItem::text() const
{
    if (!m_record || !m_record->ref())
        return QString();
    if (m_plugin) {
        const QString description = m_plugin->deviceRefDescription(*m_record);
        // A family without its own description still shows the device.
        if (!description.isEmpty())
            return description;
    }
    return m_record->ref()->displayName();
}

void HLDeviceConModelItem::setUserCheckState(int state)
{
    // Children first: each checkable child, and so its own checkable subtree, takes the state
    // before this item stores it.
    for (HLDeviceConModelItem *c : m_children) {
        if (c->isCheckable())
            c->setUserCheckState(state);
    }
    setCheckStateValue(state);
}

void HLDeviceConModelItem::updateCheckState()
{
    // The checkable flag is refreshed before the base recomputes the state, since children or the
    // configured device may have changed.
    updateCheckFlag();
    TreeParamsSelectedItem::updateCheckState();
}
