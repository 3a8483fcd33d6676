/*
 * Builds a configuration holding two modules and labels each of their acquisition channels, so
 * tests can pick channels by label and compare results as label lists. The constructor enables
 * every acquisition channel of both modules, records each channel in both maps, then flushes so
 * queued configuration work has run before a test starts. LabelLog writes a channel reference's
 * append, removed and moved notices as those labels.
 */
#pragma once

// Two modules A and B, known by name, whose acquisition channels the tests
// pick by hand from the configuration-wide channel reference; each channel
// goes by a short label ("A0" to "A3", "B0" to "B3").

#include "cfgkafixture.h"

#include "framework/config/hlchannelsmodel.h"
#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchannelkaacq.h"
#include "framework/config/hlconfigchannelsref.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace Fx {

struct TwoModules
{
    Config cfg;
    // Members initialise in declaration order, so cfg exists before a and b are added to it;
    // declaring these above cfg would break that.
    HLConfigDevice *a = addModule(cfg, netRef(QStringLiteral("modA")));
    HLConfigDevice *b = addModule(cfg, netRef(QStringLiteral("modB")));
    QHash<QString, HLConfigChannel *> ch;
    QHash<const HLConfigChannel *, QString> label;

    TwoModules()
    {
        for (HLConfigDevice *dev : {a, b}) {
            // Labels number channels by their position in acqChannels(), so the third channel of
            // module B is "B2".
            const QString prefix = dev == a ? QStringLiteral("A") : QStringLiteral("B");
            const QList<HLConfigChannelKaAcq *> acq = dev->deviceKa()->acqChannels();
            for (int n = 0; n < acq.size(); ++n) {
                // Offered for picking only when enabled.
                acq.at(n)->chCfg()->setEnabled(true);
                ch.insert(prefix + QString::number(n), acq.at(n));
                label.insert(acq.at(n), prefix + QString::number(n));
            }
        }
        flush();
    }
    HLConfigChannelsRef *all() const { return cfg.channelsRef(); }
    // The channels a pick is offered: the enabled ones.
    int enabledCount() const
    {
        const QList<HLConfigChannel *> list = all()->channels();
        // Only channels both available and enabled count; count_if yields a difference type, cast
        // to int.
        return int(std::count_if(list.cbegin(), list.cend(), [](HLConfigChannel *c) {
            return c->isAvailable() && c->isEnabled();
        }));
    }
    QList<HLConfigChannel *> chs(const QStringList &labels) const
    {
        QList<HLConfigChannel *> out;
        // An unknown label puts a null pointer in the list, since QHash::value returns a default
        // value.
        for (const QString &l : labels)
            out << ch.value(l);
        return out;
    }
    QStringList labels(const QList<HLConfigChannel *> &list) const
    {
        QStringList out;
        for (const HLConfigChannel *c : list)
            out << label.value(c, QStringLiteral("?"));
        return out;
    }
    QStringList rows(const HLChannelsModel &model) const
    {
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row)
            out << label.value(model.channel(row), QStringLiteral("?"));
        return out;
    }
};

// Records a reference's notices as "append:A0,A1".
class LabelLog : public QObject
{
public:
    LabelLog(const TwoModules &m, HLConfigChannelsRef *ref)
        : m(m)
    {
        follow(ref, &HLConfigChannelsRef::channelsAppend, QStringLiteral("append"));
        follow(ref, &HLConfigChannelsRef::channelsRemoved, QStringLiteral("removed"));
        follow(ref, &HLConfigChannelsRef::channelsMoved, QStringLiteral("moved"));
    }
    // Hands back the log so far and leaves it empty.
    QStringList take() { return std::exchange(log, {}); }

    QStringList log;

private:
    template<typename Signal>
    void follow(HLConfigChannelsRef *ref, Signal signal, const QString &name)
    {
        connect(ref, signal, this, [this, name](const QList<HLConfigChannel *> &chs) {
            log << name + QLatin1Char(':') + m.labels(chs).join(QLatin1Char(','));
        });
    }

    // The notice handlers read labels through this reference, so a LabelLog must not outlive its
    // TwoModules.
    const TwoModules &m;
};

} // namespace Fx
