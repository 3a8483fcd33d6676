/*
 * Supplies the discrete-input table of a module view. The base list view receives the table's
 * names and header texts. This class decides which configured inputs become rows and which vector
 * of the module state holds their states.
 */
#include "application/kadinstateview.h"

#include "measurement/config/kaconfig.h"
#include "measurement/config/kadinchannelconfig.h"
#include "measurement/config/kadinconfig.h"
#include "measurement/module/kamodulestate.h"

using namespace TkMeas;

namespace {

// Translation context passed with the headers; it must match the context named in each
// QT_TRANSLATE_NOOP.
const char context[] = "KaDinStateView";

} // namespace

KaDinStateView::KaDinStateView(QWidget *parent)
    : KaModuleStateListView(parent, QStringLiteral("KaDinStateView"), QStringLiteral("dinTable"),
                            {context, QT_TRANSLATE_NOOP("KaDinStateView", "№"),
                             QT_TRANSLATE_NOOP("KaDinStateView", "S"),
                             QT_TRANSLATE_NOOP("KaDinStateView", "Name"),
                             QT_TRANSLATE_NOOP("KaDinStateView", "Discrete input number"),
                             QT_TRANSLATE_NOOP("KaDinStateView", "State"),
                             QT_TRANSLATE_NOOP("KaDinStateView", "Discrete input custom name")})
{ }

QList<const KaChannelConfig *> KaDinStateView::shownItems(const KaConfig &cfg) const
{
    QList<const KaChannelConfig *> items;
    const KaDinConfig *din = cfg.dinConfig();
    if (!din)
        return items;
    // The list may hold more inputs than the module type has.
    const int count = std::min(din->count(), din->channels().size());
    for (int i = 0; i < count; ++i) {
        const KaDinChannelConfig *channel = din->channels().at(i);
        // Null or disabled entries give no row, so a row's index need not equal its input's index.
        if (channel && channel->isEnabled())
            items.append(channel);
    }
    return items;
}

const QVector<int> &KaDinStateView::states(const KaModuleState &state) const
{
    return state.dinStates;
}
