#pragma once

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kadinconfig.h"
#include "measurement/config/kadoutconfig.h"
#include "measurement/config/kaeventsconfig.h"
#include "measurement/config/kaexchconfig.h"
#include "measurement/config/kameasconfig.h"
#include "measurement/config/kameasgroupconfig.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/config/kawaveformsconfig.h"
#include "measurement/module/kamoduletypeinfo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

// The configuration trees the decoder fuzz target decodes into, each built
// once: kind 0 a four-channel ACIN, kind 1 a PXIN. reset() brings a tree back
// to its fresh state, isFresh() tells whether it is as built.
//
// Rebuilding an acquisition channel's measurement groups is most of what a
// reset costs, so only the channels a decode touched are loaded back from
// their fresh documents. A channel counts as touched when it announces a
// change or a measurement, or when its list of groups is not the one it had:
// a removed group that held no measurement announces nothing. The other parts
// are cheap and always loaded back.
//
// Most decodes drop a channel's fresh groups without changing them (a channel
// record starts its measurements anew). Such groups are only waiting for their
// deferred delete, so as long as none of them announced a change, the channel
// is loaded back without groups and takes its fresh ones back, and nothing is
// built again.
class KaConfigFuzzTrees
{
public:
    static constexpr int kinds = 2;

    KaConfigFuzzTrees()
    {
        const TkMeas::KaModuleTypeInfo *types[kinds]
                = {TkMeas::KaModuleTypeInfo::fromHwIds(2, 1, 1, 1, 0),
                   TkMeas::KaModuleTypeInfo::fromHwIds(4, 0, 0, 4, 0)};
        for (int kind = 0; kind < kinds; ++kind) {
            Tree &t = m_trees[kind];
            t.config = std::make_unique<TkMeas::KaModuleConfig>();
            t.config->setDevTypeInfo(types[kind]);
            t.config->save(t.fresh);
            const TkMeas::KaConfig *root = t.config->rootConfig();
            t.freshName = root->customName();
            for (const TkMeas::DeviceConfigItem *part : parts(root)) {
                QJsonObject json;
                part->save(json);
                t.freshParts.push_back(json);
            }
            for (TkMeas::KaAcqChannelConfig *ch : root->acqConfig()->channels()) {
                Channel c;
                ch->save(c.fresh);
                c.bare = c.fresh;
                c.bare.insert(measGroupsKey(), QJsonArray());
                t.channels.push_back(c);
                const int index = int(t.channels.size()) - 1;
                watch(t, index, ch);
                takeGroups(t, index, ch);
            }
        }
    }

    TkMeas::KaModuleConfig &tree(int kind) { return *m_trees[kind].config; }

    void reset(int kind)
    {
        Tree &t = m_trees[kind];
        TkMeas::KaConfig *root = t.config->rootConfig();
        const QList<TkMeas::KaAcqChannelConfig *> &channels = root->acqConfig()->channels();
        for (size_t i = 0; i < t.channels.size(); ++i) {
            Channel &c = t.channels[i];
            TkMeas::KaAcqChannelConfig *ch = channels.at(int(i));
            if (!c.touched && ch->measGroups() == groupList(c))
                continue;
            if (!c.groupsUnchanged()) {
                ch->load(c.fresh);
                takeGroups(t, int(i), ch);
                continue;
            }
            ch->load(c.bare);
            for (const QPointer<TkMeas::KaMeasGroupConfig> &group : qAsConst(c.groups)) {
                QCoreApplication::removePostedEvents(group, QEvent::DeferredDelete);
                ch->appendMeasGroup(group);
            }
            // Numbering them again is no change of theirs.
            c.groupsTouched = false;
        }
        const std::vector<TkMeas::DeviceConfigItem *> rest = parts(root);
        for (size_t i = 0; i < rest.size(); ++i)
            rest[i]->load(t.freshParts[i]);
        root->setCustomName(t.freshName);
        // Replaced groups, scheme elements, events and sources go through
        // deleteLater. Outside an event loop only a call for that one type
        // deletes them, and such a call leaves the delivered entries in
        // Qt's list: the untyped call drops them, or every later reset
        // would walk all that came before.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        for (Channel &c : t.channels)
            c.touched = false;
    }

    bool isFresh(int kind) const
    {
        QJsonObject now;
        m_trees[kind].config->save(now);
        return now == m_trees[kind].fresh;
    }

private:
    struct Channel
    {
        QJsonObject fresh;
        // The fresh document without its groups.
        QJsonObject bare;
        // The fresh groups, in the channel or dropped from it.
        QList<QPointer<TkMeas::KaMeasGroupConfig>> groups;
        bool touched = false;
        bool groupsTouched = false;

        bool groupsUnchanged() const
        {
            return !groupsTouched
                    && std::all_of(groups.cbegin(), groups.cend(),
                                   [](const QPointer<TkMeas::KaMeasGroupConfig> &g) {
                                       return !g.isNull();
                                   });
        }
    };

    struct Tree
    {
        std::unique_ptr<TkMeas::KaModuleConfig> config;
        QJsonObject fresh;
        QString freshName;
        std::vector<QJsonObject> freshParts;
        std::vector<Channel> channels;
        // Owns the connections that mark channels touched.
        QObject watcher;
    };

    // Every part of the tree but the acquisition channels, in load order.
    static std::vector<TkMeas::DeviceConfigItem *> parts(const TkMeas::KaConfig *root)
    {
        return {root->eventsConfig(), root->doutConfig(), root->dinConfig(),
                root->waveformsConfig(), root->exchConfig()};
    }

    static const QString &measGroupsKey()
    {
        static const QString key = QStringLiteral("MeasGroups");
        return key;
    }

    static QList<TkMeas::KaMeasGroupConfig *> groupList(const Channel &c)
    {
        QList<TkMeas::KaMeasGroupConfig *> list;
        list.reserve(c.groups.size());
        for (const QPointer<TkMeas::KaMeasGroupConfig> &g : c.groups)
            list.append(g);
        return list;
    }

    // The channel's groups become its fresh ones, watched for changes.
    static void takeGroups(Tree &t, int index, TkMeas::KaAcqChannelConfig *ch)
    {
        Channel &c = t.channels[size_t(index)];
        c.groups.clear();
        std::vector<Channel> *channels = &t.channels;
        for (TkMeas::KaMeasGroupConfig *group : ch->measGroups()) {
            c.groups.append(group);
            QObject::connect(
                    group, &TkMeas::KaMeasGroupConfig::configChanged, &t.watcher,
                    [channels, index] { (*channels)[size_t(index)].groupsTouched = true; });
        }
        c.groupsTouched = false;
    }

    static void watch(Tree &t, int index, TkMeas::KaAcqChannelConfig *ch)
    {
        std::vector<Channel> *channels = &t.channels;
        const auto touch = [channels, index] {
            (*channels)[size_t(index)].touched = true;
        };
        QObject::connect(ch, &TkMeas::KaAcqChannelConfig::configChanged, &t.watcher, touch);
        QObject::connect(ch, &TkMeas::KaAcqChannelConfig::measAppend, &t.watcher, touch);
        QObject::connect(ch, &TkMeas::KaAcqChannelConfig::measRemoved, &t.watcher, touch);
    }

    std::array<Tree, kinds> m_trees;
};
