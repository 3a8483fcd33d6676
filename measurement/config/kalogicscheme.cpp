/*
 * Maintains the tree of logic elements behind an event's state. setBaseElement, insertElement and
 * removeElement allocate ids, splice new elements above old ones and signal each addition and
 * removal. Copying and JSON loading rebuild the tree and reject any link that would break it.
 * Every walk uses an explicit stack instead of recursion.
 */
#include "measurement/config/kalogicscheme.h"

#include "measurement/config/kaconfig.h"
#include "measurement/config/kaeventconfig.h"
#include "measurement/config/kaeventsconfig.h"
#include "measurement/config/kalogicelementconfiggate.h"
#include "measurement/config/kalogicelementconfigleaf.h"
#include "measurement/config/kanamedvalue.h"
#include "measurement/core/stdconfigkeys.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <climits>

namespace TkMeas {

namespace {
// JSON keys: the base element id, the list of element objects, and connections that each name an
// input slot of one element and the element that feeds it.
const QString baseElementKey = QStringLiteral("BaseElement");
const QString elementsKey = QStringLiteral("Elements");
const QString connectionsKey = QStringLiteral("Connections");
const QString inElementKey = QStringLiteral("InElement");
const QString inNumberKey = QStringLiteral("InNumber");
const QString outElementKey = QStringLiteral("OutElement");
} // namespace

KaLogicScheme::KaLogicScheme(KaEventConfig *event)
    : KaConfigItem(event->moduleTypeInfo(), event)
    , m_event(event)
{ }

KaLogicScheme::KaLogicScheme(KaEventConfig *event, const KaLogicScheme &other)
    : KaConfigItem(event->moduleTypeInfo(), event)
    , m_event(event)
    , m_nextId(other.m_nextId)
{
    // A source without a base element yields an empty scheme that still carries on the source's id
    // counter.
    if (!other.m_baseElement)
        return;
    // clone() gives the base element the same kind and id with empty slots, and the loop below
    // fills them.
    m_baseElement = other.m_baseElement->clone(this);
    addSubItem(m_baseElement);

    // Depth-first, slots in order, without recursion: schemes may be deep.
    struct Step
    {
        const KaLogicElementConfig *src;
        KaLogicElementConfig *dst;
        int slot;
    };
    QList<Step> stack{{other.m_baseElement, m_baseElement, 0}};
    while (!stack.isEmpty()) {
        // Each step remembers the next slot to visit. Holding a reference to the top entry is fine
        // because nothing is appended until after it is last used.
        Step &top = stack.last();
        if (top.slot >= top.src->inputsCount()) {
            stack.removeLast();
            continue;
        }
        const int slot = top.slot++;
        const KaLogicElementConfig *srcInput = top.src->input(slot);
        if (!srcInput)
            continue;
        // Copies keep their source ids, so the nextId copied above stays ahead of all of them.
        KaLogicElementConfig *copy = srcInput->clone(this);
        top.dst->setInput(slot, copy);
        addSubItem(copy);
        stack.append({srcInput, copy, 0});
    }
}

KaConfigRefCtl *KaLogicScheme::refCtl() const
{
    return m_event->rootConfig()->refCtl();
}

const QList<const KaLogicElementType *> &KaLogicScheme::elementTypes()
{
    // These are the kinds the loader accepts; an element whose type id matches none of them is
    // skipped.
    static const QList<const KaLogicElementType *> list
            = {&KaLogicElementConfigAnd::type(), &KaLogicElementConfigOr::type(),
               &KaLogicElementConfigNot::type(), &KaLogicElementConfigMeasCond::type(),
               &KaLogicElementConfigDin::type(), &KaLogicElementConfigEvent::type()};
    return list;
}

const KaLogicElementType *KaLogicScheme::elementTypeFromCode(int code)
{
    // Codes 1 to 4 all map to the measurement condition kind; the condition itself is not derived
    // from the code here.
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 4:
        return &KaLogicElementConfigMeasCond::type();
    case 5:
        return &KaLogicElementConfigAnd::type();
    case 6:
        return &KaLogicElementConfigOr::type();
    case 7:
        return &KaLogicElementConfigNot::type();
    case 8:
        return &KaLogicElementConfigEvent::type();
    case 9:
        return &KaLogicElementConfigDin::type();
    default:
        return nullptr;
    }
}

// nextId only grows; once it reaches INT_MAX the lowest free id is taken.
int KaLogicScheme::allocateId() const
{
    // Example: with nextId at 5 the new element gets 5, and createElement then raises nextId to 6.
    // Once nextId is at INT_MAX, ids 0, 1 and 3 in use give 2.
    if (m_nextId < INT_MAX)
        return m_nextId;
    QSet<int> used;
    for (const KaLogicElementConfig *elem : elements(false, false))
        used.insert(elem->id());
    int id = 0;
    while (used.contains(id))
        ++id;
    return id;
}

KaLogicElementConfig *KaLogicScheme::createElement(const KaLogicElementType *type)
{
    const int id = allocateId();
    // The counter stops at INT_MAX so it never overflows; from then on allocateId searches for the
    // lowest unused id.
    if (m_nextId < INT_MAX)
        ++m_nextId;
    return type->create(this, id);
}

// elem takes the place of old: old becomes elem's first input, or leaves the
// scheme when elem has no inputs.
void KaLogicScheme::spliceIn(KaLogicElementConfig *elem, KaLogicElementConfig *old)
{
    if (old) {
        // A leaf has no slot to hold old, so the whole old subtree is removed from the scheme.
        if (elem->inputsCount() > 0)
            elem->setInput(0, old);
        else
            removeElement(old);
    }
    // elem is added as a sub-item and signalled only after the links are in place, so listeners
    // see it already connected.
    announce(elem);
}

void KaLogicScheme::announce(KaLogicElementConfig *elem)
{
    addSubItem(elem);
    emit elementAppend(elem);
}

KaLogicElementConfig *KaLogicScheme::setBaseElement(const KaLogicElementType *type)
{
    // The old base, if any, becomes the new element's first input. For example, replacing an OR
    // base with a NOT puts the OR under the NOT.
    KaLogicElementConfig *elem = createElement(type);
    KaLogicElementConfig *old = m_baseElement;
    m_baseElement = elem;
    spliceIn(elem, old);
    return elem;
}

KaLogicElementConfig *KaLogicScheme::insertElement(KaLogicElementConfig *parent, int inputNum,
                                                   const KaLogicElementType *type)
{
    // A null parent or a slot out of range is rejected before any id is allocated, so a failed
    // insert uses up no id.
    if (!parent || inputNum < 0 || inputNum >= parent->inputsCount())
        return nullptr;
    KaLogicElementConfig *elem = createElement(type);
    KaLogicElementConfig *old = parent->input(inputNum);
    // The slot is rewired first; spliceIn then either hangs the previous occupant under the new
    // element or removes it.
    parent->setInput(inputNum, elem);
    spliceIn(elem, old);
    return elem;
}

void KaLogicScheme::removeElement(KaLogicElementConfig *elem)
{
    if (!elem)
        return;
    // Inputs before the element that holds them, slots in order.
    QList<KaLogicElementConfig *> order;
    QList<QPair<KaLogicElementConfig *, int>> stack{{elem, 0}};
    // seen keeps an element from being listed twice if two slots ever held it.
    QSet<KaLogicElementConfig *> seen{elem};
    while (!stack.isEmpty()) {
        auto &top = stack.last();
        if (top.second >= top.first->inputsCount()) {
            order.append(top.first);
            stack.removeLast();
            continue;
        }
        KaLogicElementConfig *input = top.first->input(top.second++);
        if (input && !seen.contains(input)) {
            seen.insert(input);
            stack.append({input, 0});
        }
    }
    // Linear in the size of the subtree, however large: one pass over the
    // sub-items, and the deletions posted in the order of the scheme's
    // children, so that each finds its entry at the front of that list.
    removeSubItems(QList<DeviceConfigItem *>(order.cbegin(), order.cend()));
    for (KaLogicElementConfig *e : qAsConst(order)) {
        // Each element's references leave the registry before its removal is signalled.
        e->releaseRefs();
        if (e == m_baseElement)
            m_baseElement = nullptr;
        emit elementRemoved(e);
    }
    // Deletion is deferred through deleteLater, so receivers of elementRemoved can still use the
    // pointer.
    const QSet<const QObject *> gone(order.cbegin(), order.cend());
    for (QObject *child : children()) {
        if (gone.contains(child))
            child->deleteLater();
    }
}

void KaLogicScheme::clear()
{
    if (m_baseElement)
        removeElement(m_baseElement);
}

KaLogicElementConfig *KaLogicScheme::parentOf(KaLogicElementConfig *elem, int *inputNum) const
{
    // A linear search over every element: the first element whose slots contain elem is its
    // parent, and inputNum receives the slot. The result is null for the base element or for
    // anything not in the scheme.
    for (KaLogicElementConfig *candidate : elements(false, false)) {
        const int slot = candidate->inputs().indexOf(elem);
        if (slot >= 0) {
            if (inputNum)
                *inputNum = slot;
            return candidate;
        }
    }
    return nullptr;
}

QList<KaLogicElementConfig *> KaLogicScheme::elements(bool withEmpty, bool postOrder) const
{
    QList<KaLogicElementConfig *> list;
    // With withEmpty, an empty scheme lists a single null, which stands for the empty base slot.
    if (!m_baseElement) {
        if (withEmpty)
            list.append(nullptr);
        return list;
    }
    // An element is listed once even if a scheme were built with a cycle.
    QSet<const KaLogicElementConfig *> seen{m_baseElement};
    QList<QPair<KaLogicElementConfig *, int>> stack{{m_baseElement, 0}};
    // Pre-order lists an element when it is first reached, and post-order lists it once all its
    // slots are done. For example, AND(a,b) gives AND, a, b or a, b, AND; withEmpty adds a null
    // for each empty slot.
    if (!postOrder)
        list.append(m_baseElement);
    while (!stack.isEmpty()) {
        auto &top = stack.last();
        if (top.second >= top.first->inputsCount()) {
            if (postOrder)
                list.append(top.first);
            stack.removeLast();
            continue;
        }
        KaLogicElementConfig *input = top.first->input(top.second++);
        if (!input) {
            if (withEmpty)
                list.append(nullptr);
            continue;
        }
        if (seen.contains(input))
            continue;
        seen.insert(input);
        if (!postOrder)
            list.append(input);
        stack.append({input, 0});
    }
    return list;
}

void KaLogicScheme::protSave(QJsonObject &json) const
{
    // An empty scheme writes no keys at all, and loading that back leaves the scheme empty.
    if (!m_baseElement)
        return;
    json.insert(baseElementKey, m_baseElement->id());
    QJsonArray elements;
    QJsonArray connections;
    for (const KaLogicElementConfig *elem : this->elements(false, false)) {
        QJsonObject obj;
        elem->save(obj);
        elements.append(obj);
        // Only filled slots produce connections, so a missing Connections key means no element has
        // inputs.
        for (int i = 0; i < elem->inputsCount(); ++i) {
            if (const KaLogicElementConfig *input = elem->input(i)) {
                connections.append(QJsonObject{{inElementKey, elem->id()},
                                               {inNumberKey, i},
                                               {outElementKey, input->id()}});
            }
        }
    }
    json.insert(elementsKey, elements);
    if (!connections.isEmpty())
        json.insert(connectionsKey, connections);
}

void KaLogicScheme::protLoad(const QJsonObject &json)
{
    if (m_baseElement)
        removeElement(m_baseElement);

    QList<KaLogicElementConfig *> created;
    QHash<int, KaLogicElementConfig *> byId;
    for (const QJsonValue &value : json.value(elementsKey).toArray()) {
        const QJsonObject obj = value.toObject();
        const KaLogicElementType *type
                = findEnumValue(elementTypes(), KaLogicElementConfig::typeIdFromJson(obj),
                                static_cast<const KaLogicElementType *>(nullptr));
        if (!type)
            continue;
        KaLogicElementConfig *elem = type->create(this, 0);
        elem->load(obj);
        // nextId ends up above the largest loaded id, capped at INT_MAX so the +1 cannot overflow.
        // For example, ids 3 and 7 leave nextId at 8 or more.
        if (elem->id() >= m_nextId)
            m_nextId = elem->id() == INT_MAX ? INT_MAX : elem->id() + 1;
        // A duplicate id replaces the earlier element in byId, so only the later one can be
        // connected; the earlier one stays unreachable and is released below.
        byId.insert(elem->id(), elem);
        created.append(elem);
    }
    if (byId.isEmpty())
        return;

    // If the base id matches no loaded element, the base is null, nothing is reachable and every
    // created element is released.
    m_baseElement = byId.value(json.value(baseElementKey).toInt(0), nullptr);

    // Accept only connections that keep a tree: every element feeds at most
    // one input, the base element feeds none, and nothing feeds its own
    // ancestor.
    QHash<KaLogicElementConfig *, KaLogicElementConfig *> parentOfElem;
    for (const QJsonValue &value : json.value(connectionsKey).toArray()) {
        const QJsonObject obj = value.toObject();
        KaLogicElementConfig *target = byId.value(obj.value(inElementKey).toInt(0), nullptr);
        KaLogicElementConfig *source = byId.value(obj.value(outElementKey).toInt(0), nullptr);
        const int slot = obj.value(inNumberKey).toInt(0);
        if (!target || !source || target == source || slot < 0 || slot >= target->inputsCount())
            continue;
        // The base must stay the root, and a source that already feeds one slot may not feed a
        // second.
        if (source == m_baseElement || parentOfElem.contains(source))
            continue;
        bool cycle = false;
        // Walks up from target through the parents recorded so far. Meeting source on the way
        // means source is an ancestor of target, and the link would close a cycle.
        for (KaLogicElementConfig *up = target; up; up = parentOfElem.value(up, nullptr)) {
            if (up == source) {
                cycle = true;
                break;
            }
        }
        if (cycle)
            continue;
        // The slot's earlier occupant is freed, so a later entry may connect it elsewhere.
        if (KaLogicElementConfig *old = target->input(slot))
            parentOfElem.remove(old);
        target->setInput(slot, source);
        parentOfElem.insert(source, target);
    }

    // Only elements reachable from the base join the scheme. They are announced in pre-order, so
    // each parent is signalled before its inputs.
    const QList<KaLogicElementConfig *> reachableList = elements(false, false);
    const QSet<KaLogicElementConfig *> reachable(reachableList.cbegin(), reachableList.cend());
    for (KaLogicElementConfig *elem : reachableList)
        announce(elem);
    // Elements no connection joins to the base element leave at once.
    for (KaLogicElementConfig *elem : qAsConst(created)) {
        if (!reachable.contains(elem)) {
            // Unreachable elements registered their references when they were created, so those
            // are released before the deferred deletion.
            elem->releaseRefs();
            elem->deleteLater();
        }
    }
}

} // namespace TkMeas
