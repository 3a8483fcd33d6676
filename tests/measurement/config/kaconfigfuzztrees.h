#pragma once

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kadinconfig.h"
#include "measurement/config/kadoutconfig.h"
#include "measurement/config/kaeventsconfig.h"
#include "measurement/config/kaexchconfig.h"
#include "measurement/config/kameasconfig.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/config/kawaveformsconfig.h"
#include "measurement/module/kamoduletypeinfo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonObject>
#include <QObject>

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
                c.groups = ch->measGroups();
                t.channels.push_back(c);
                watch(t, int(t.channels.size()) - 1, ch);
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
            if (c.touched || ch->measGroups() != c.groups) {
                ch->load(c.fresh);
                c.groups = ch->measGroups();
            }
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
        QList<TkMeas::KaMeasGroupConfig *> groups;
        bool touched = false;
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
