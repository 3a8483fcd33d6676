/*
 * Feeds the shared module list view with the events part of a module: the base view gets the
 * table's object names and its translatable headers, and calls the two overrides to learn which
 * configured events become rows and where their state values are kept in a module state.
 */
#include "application/kaeventsstateview.h"

#include "measurement/config/kaconfig.h"
#include "measurement/config/kaeventconfig.h"
#include "measurement/config/kaeventsconfig.h"
#include "measurement/module/kamodulestate.h"

using namespace TkMeas;

namespace {

// Passed first in the header list; it matches the context given to each QT_TRANSLATE_NOOP below.
const char context[] = "KaEventsStateView";

} // namespace

KaEventsStateView::KaEventsStateView(QWidget *parent)
    : KaModuleStateListView(parent, QStringLiteral("KaEventsStateView"),
                            QStringLiteral("eventsTable"),
                            {context, QT_TRANSLATE_NOOP("KaEventsStateView", "№"),
                             QT_TRANSLATE_NOOP("KaEventsStateView", "S"),
                             QT_TRANSLATE_NOOP("KaEventsStateView", "Name"),
                             QT_TRANSLATE_NOOP("KaEventsStateView", "Event number"),
                             QT_TRANSLATE_NOOP("KaEventsStateView", "State"),
                             QT_TRANSLATE_NOOP("KaEventsStateView", "Event custom name")})
{ }

QList<const KaChannelConfig *> KaEventsStateView::shownItems(const KaConfig &cfg) const
{
    QList<const KaChannelConfig *> items;
    // With no events configuration the list stays empty; null entries and disabled events are
    // skipped, so rows follow the configured order of enabled events only.
    if (const KaEventsConfig *events = cfg.eventsConfig()) {
        for (const KaEventConfig *event : events->events()) {
            if (event && event->isEnabled())
                items.append(event);
        }
    }
    return items;
}

// The reference points into the given state, so it is valid only while that state lives.
const QVector<int> &KaEventsStateView::states(const KaModuleState &state) const
{
    return state.eventStates;
}
