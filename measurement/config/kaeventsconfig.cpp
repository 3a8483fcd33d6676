/*
 * Holds the module's event list. Events enter through append, which adds a sub-item and signals
 * eventAppend. Removal takes events out of the list and the reference registry first and deletes
 * them later. Loading replaces the whole list and keeps stored event numbers wherever they are
 * usable.
 */
#include "measurement/config/kaeventsconfig.h"

#include "measurement/config/kaconfig.h"
#include "measurement/config/kaconfigrefctl.h"
#include "measurement/config/kaeventconfig.h"
#include "measurement/config/kaitemlist.h"

#include <QJsonArray>
#include <QSet>

namespace TkMeas {

namespace {
const QString eventsKey = QStringLiteral("Events");
} // namespace

KaEventsConfig::KaEventsConfig(KaConfig *root)
    : KaConfigItem(root->moduleTypeInfo(), root)
    , m_root(root)
{ }

KaEventsConfig::KaEventsConfig(KaConfig *root, const KaEventsConfig &other)
    : KaConfigItem(root->moduleTypeInfo(), root)
    , m_root(root)
{
    // Each copy passes through append, so eventAppend fires once per copied event.
    for (const KaEventConfig *event : other.m_events)
        append(new KaEventConfig(this, *event));
}

void KaEventsConfig::append(KaEventConfig *event)
{
    m_events.append(event);
    addSubItem(event);
    emit eventAppend(event);
}

KaEventConfig *KaEventsConfig::addEvent()
{
    // The new number is the list size; unlike append, addEvent also signals configChanged.
    auto *event = new KaEventConfig(this, m_events.size());
    append(event);
    emit configChanged();
    return event;
}

KaEventConfig *KaEventsConfig::eventByNumber(int n) const
{
    return itemByNumber(m_events, n);
}

void KaEventsConfig::removeAllEvents()
{
    while (!m_events.isEmpty()) {
        // Events are taken from the end, so eventRemoved arrives in reverse list order.
        KaEventConfig *event = m_events.takeLast();
        removeSubItem(event);
        m_root->refCtl()->removeRefsOf(event);
        emit eventRemoved(event);
        event->deleteLater();
    }
}

void KaEventsConfig::deleteAll()
{
    deleteItems(this, m_events);
}

void KaEventsConfig::protSave(QJsonObject &json) const
{
    json.insert(eventsKey, saveItems(m_events));
}

void KaEventsConfig::protLoad(const QJsonObject &json)
{
    removeAllEvents();
    const QJsonArray list = json.value(eventsKey).toArray();
    // Stored numbers are kept so references still find their events; a
    // missing, negative or repeated one gives the lowest free number.
    QSet<int> used;
    // The first pass collects every valid stored number, so a fresh number handed out early can't
    // take one that a later entry claims.
    for (const QJsonValue &value : list) {
        const QJsonValue stored = value.toObject().value(KaEventConfig::numberKey());
        const int number = stored.toInt(-1);
        if (stored.isDouble() && number >= 0)
            used.insert(number);
    }
    QSet<int> taken;
    int nextFree = 0;
    for (const QJsonValue &value : list) {
        const QJsonObject obj = value.toObject();
        const QJsonValue stored = obj.value(KaEventConfig::numberKey());
        int number = stored.toInt(-1);
        // Example: stored numbers [none, 0, 0, 2] give used {0, 2} and events numbered 1, 0, 3, 2.
        // The first entry and the repeated 0 each take the lowest number that is neither used nor
        // taken.
        if (!stored.isDouble() || number < 0 || taken.contains(number)) {
            while (used.contains(nextFree) || taken.contains(nextFree))
                ++nextFree;
            number = nextFree;
        }
        taken.insert(number);
        auto *event = new KaEventConfig(this, number);
        // Loaded before append, so eventAppend listeners see the fully loaded event.
        event->load(obj);
        append(event);
    }
}

} // namespace TkMeas
