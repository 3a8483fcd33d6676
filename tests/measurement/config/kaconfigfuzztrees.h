#pragma once

#include "measurement/config/kamoduleconfig.h"
#include "measurement/module/kamoduletypeinfo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonObject>

#include <array>
#include <memory>

// The configuration trees the decoder fuzz target decodes into, each built
// once: kind 0 a four-channel ACIN, kind 1 a PXIN. reset() loads a tree's
// fresh document back into it, which removes what a decode added and puts
// back every value it changed; isFresh() tells whether the tree is as built.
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
            m_trees[kind] = std::make_unique<TkMeas::KaModuleConfig>();
            m_trees[kind]->setDevTypeInfo(types[kind]);
            m_trees[kind]->save(m_fresh[kind]);
        }
    }

    TkMeas::KaModuleConfig &tree(int kind) { return *m_trees[kind]; }

    void reset(int kind)
    {
        m_trees[kind]->load(m_fresh[kind]);
        // Replaced scheme elements, events and sources go through deleteLater.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool isFresh(int kind) const
    {
        QJsonObject now;
        m_trees[kind]->save(now);
        return now == m_fresh[kind];
    }

private:
    std::array<std::unique_ptr<TkMeas::KaModuleConfig>, kinds> m_trees;
    std::array<QJsonObject, kinds> m_fresh;
};
