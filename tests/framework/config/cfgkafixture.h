#pragma once

// The module-family part of the fixture: a module type that has every kind
// of item (four acquisition channels, two discrete inputs, two relays of
// each type), its plugin, module references, and helpers that shape the
// module configuration tree of a configured device.

#include "cfgfixture.h"

#include "framework/config/hlconfigdeviceka.h"
#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kaconfigrefctl.h"
#include "measurement/config/kaeventsconfig.h"
#include "measurement/config/kaexchconfig.h"
#include "measurement/config/kameasconfig.h"
#include "measurement/config/kameasgroupconfig.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/config/kawaveformsconfig.h"
#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamoduletypes.h"

#include <QHostAddress>

#include <functional>

namespace Fx {

inline const TkMeas::KaModuleTypeInfo &kaType()
{
    static const TkMeas::KaAcqHwInfo acq{
            TkMeas::KaAcqHwInfo::AccelInput, 32.89f, 128000.0 / 3, 4, 2, {1, 2}};
    static const TkMeas::KaModuleHwDescr hw{
            {"KA-TEST-4", "KA-TEST", "TEST4", "TEST"}, 1, {{1, 0, 0}}, &acq, 1, 1, 30.25f, 2, 2, 2};
    static const TkMeas::TessalSysModuleType type(QStringLiteral("ACIN"), &hw);
    return type;
}

// The module plugin of the test type.
class KaPlugin : public Plugin
{
    Q_OBJECT

public:
    KaPlugin()
        : Plugin(kaType())
    { }

    // A configuration of the test type, shaped by the test when it set a
    // shape, as a plugin may hand out a prepared configuration.
    TkMeas::DeviceConfig *createDeviceConfig() const override
    {
        auto *cfg = new TkMeas::KaModuleConfig;
        cfg->setDevTypeInfo(&kaType());
        if (shape)
            shape(cfg);
        return cfg;
    }

    std::function<void(TkMeas::KaModuleConfig *)> shape;
};

inline KaPlugin &kaPlugin()
{
    static KaPlugin plugin;
    return plugin;
}

inline TkMeas::KaModuleInfo kaInfo(const QString &serial = QString())
{
    return TkMeas::KaModuleInfo(&kaType(), serial, QString(), QString());
}

// A module known by its mDNS instance name: its exchange id.
inline TkMeas::DeviceRef *netRef(const QString &name)
{
    return new TkMeas::KaDeviceRefNetSvc(kaInfo(), name);
}

// A module known by its address: no exchange id of its own.
inline TkMeas::DeviceRef *ipRef(const QString &address)
{
    return new TkMeas::KaDeviceRefIpAddr(kaInfo(), QHostAddress(address),
                                         TkMeas::KaDeviceRefNetSvc::defaultConTout);
}

inline TkMeas::KaConfig *kaConfig(const HLConfigDevice *dev)
{
    return dev->deviceKa() ? dev->deviceKa()->kaConfig() : nullptr;
}

inline HLConfigDevice *addModule(HLConfig &cfg, TkMeas::DeviceRef *ref)
{
    TkError err;
    return cfg.devicesCtl()->createDevice(&kaPlugin(), ref, err);
}

// Drops every measurement group of the channel (their channels go later).
inline void clearMeasurements(TkMeas::KaAcqChannelConfig *acq)
{
    acq->removeAllMeasGroups();
    flush();
}

// Adds the channel's first offered group and numbers its first measurement
// as given; returns that measurement.
inline TkMeas::KaMeasConfig *addMeas(TkMeas::KaAcqChannelConfig *acq, int number)
{
    TkMeas::KaMeasGroupConfig *group = acq->addMeasGroup(acq->measGroupTypes().value(0), false);
    if (!group || group->measurements().isEmpty())
        return nullptr;
    TkMeas::KaMeasConfig *meas = group->measurements().first();
    meas->setNumber(number);
    return meas;
}

} // namespace Fx
