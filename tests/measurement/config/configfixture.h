#pragma once

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kameasgrouptype.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/module/kamoduletypeinfo.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>

namespace ConfigFixture {

// Module types of the hardware table, by their identity ids.
inline const TkMeas::KaModuleTypeInfo *acin()
{
    return TkMeas::KaModuleTypeInfo::fromHwIds(2, 0, 0, 3, 0); // ICP and positive supply
}
inline const TkMeas::KaModuleTypeInfo *acin128()
{
    return TkMeas::KaModuleTypeInfo::fromHwIds(2, 1, 0, 0, 0); // extended measurements
}
inline const TkMeas::KaModuleTypeInfo *pxin()
{
    return TkMeas::KaModuleTypeInfo::fromHwIds(4, 0, 0, 3, 0); // negative supply only
}
inline const TkMeas::KaModuleTypeInfo *outk()
{
    return TkMeas::KaModuleTypeInfo::fromHwIds(3, 0, 0, 4, 0); // 1 low-power, 4 high-power relays
}

inline std::unique_ptr<TkMeas::KaModuleConfig> moduleConfig(const TkMeas::KaModuleTypeInfo *type)
{
    auto cfg = std::make_unique<TkMeas::KaModuleConfig>();
    cfg->setDevTypeInfo(type);
    return cfg;
}

// The group the channel offers for a measurement type: the one whose first
// measurement is of that type; null when the channel offers none.
inline const TkMeas::KaMeasGroupType *groupOf(const TkMeas::KaAcqChannelConfig *ch,
                                              const TkMeas::KaMeasType &type)
{
    for (const TkMeas::KaMeasGroupType *g : ch->measGroupTypes()) {
        if (g->measTypes().first() == &type)
            return g;
    }
    return nullptr;
}

// Runs the deletions that removed parts scheduled.
inline void flushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace ConfigFixture
