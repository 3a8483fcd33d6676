#pragma once

// The configuration framework's test fixture: a device type with a chosen
// number of child slots, a reference whose matching the test decides, a
// low-level configuration, a plugin, a channel kind and a bare channel
// source, and a configuration with helpers that build device trees.

#include "framework/config/hlchanneldatatypes.h"
#include "framework/config/hlconfig.h"
#include "framework/config/hlconfigchanneldatadescr.h"
#include "framework/config/hlconfigchanneldirections.h"
#include "framework/config/hlconfigchannelssource.h"
#include "framework/config/hlconfigdevice.h"
#include "framework/config/hlconfigdevicechannel.h"
#include "framework/config/hlconfigdevicechannelsource.h"
#include "framework/config/hlconfigdevicesctl.h"
#include "framework/devices/hldeviceclass.h"
#include "framework/devices/hldeviceplugin.h"
#include "framework/devices/hldeviceregistry.h"
#include "framework/devices/hldevicestdclasses.h"
#include "measurement/core/device.h"
#include "measurement/core/deviceconfig.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceinterfaces.h"
#include "measurement/core/deviceref.h"
#include "measurement/core/devicerefmethods.h"
#include "measurement/core/devicetypeinfo.h"
#include "measurement/core/devicetypestdseries.h"
#include "measurement/core/units.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonObject>
#include <QStringList>

namespace Fx {

// A device type whose child slot count the test sets.
class Type : public TkMeas::DeviceTypeInfo
{
public:
    explicit Type(const QString &name, int slotCount = 0)
        : m_name(name)
        , m_slots(slotCount)
    { }

    QString deviceTypeName() const override { return m_name; }
    QString deviceModificationName() const override { return m_name; }
    const TkMeas::DeviceTypeSeries &deviceTypeSeries() const override
    {
        return TkMeas::DeviceTypeStdSeries::unknown();
    }
    QList<const TkMeas::DeviceTypeInfo *> modificationList() const override { return {this}; }
    QList<const TkMeas::DeviceInterface *> supportedInterfaces() const override
    {
        return {&TkMeas::DeviceInterfaces::ethernet()};
    }
    int childSlotCount() const override { return m_slots; }

private:
    QString m_name;
    int m_slots;
};

// The two types the tests use: a box without slots and a rack with four.
inline const Type &box()
{
    static const Type type(QStringLiteral("Box"));
    return type;
}

inline const Type &rack()
{
    static const Type type(QStringLiteral("Rack"), 4);
    return type;
}

// A type whose plugin makes no low-level configuration.
inline const Type &bare()
{
    static const Type type(QStringLiteral("Bare"));
    return type;
}

// A reference that is the same as another with the same id, at the same
// place as another with the same (non-empty) location, and whose key the
// test may set apart from its id.
class Ref : public TkMeas::DeviceRef
{
public:
    Ref(const QString &id, const TkMeas::DeviceTypeInfo &type = box(), int slot = 0,
        const TkMeas::DeviceRef *parent = nullptr)
        : TkMeas::DeviceRef(TkMeas::DeviceInfo(&type), TkMeas::DeviceInterfaces::ethernet(),
                            TkMeas::DeviceRefMethods::netName(), 0, parent)
        , id(id)
        , slot(slot)
    { }
    Ref(const Ref &other) = default;

    TkMeas::DeviceRef *clone() const override { return new Ref(*this); }
    bool sameRef(const TkMeas::DeviceRef &other) const override
    {
        const auto *ref = dynamic_cast<const Ref *>(&other);
        return ref && ref->id == id;
    }
    bool sameRefAs(const TkMeas::DeviceRef &other) const override
    {
        const auto *ref = dynamic_cast<const Ref *>(&other);
        return ref && !location.isEmpty() && ref->location == location;
    }
    // A device of the fixture is this one when it carries the same id.
    int checkDevice(const TkMeas::Device *device) const override;
    QString key() const override { return keyText.isEmpty() ? id : keyText; }
    QString displayName() const override { return id; }
    QString refType() const override { return QStringLiteral("fx_ref"); }
    int childSlot() const override { return slot; }

    QString id;
    QString location;
    QString keyText;
    int slot;
};

// An opened device that makes references with its id and location.
class Device : public TkMeas::Device
{
    Q_OBJECT

public:
    Device(const QString &id, const QString &location = QString())
        : TkMeas::Device(nullptr, TkMeas::DeviceInfo(&box()), TkMeas::DeviceInterfaces::ethernet())
        , id(id)
        , location(location)
    { }

    bool isOpened() const override { return true; }
    TkMeas::DeviceRef *createRef() const override
    {
        auto *ref = new Ref(id);
        ref->location = location;
        return ref;
    }

    QString id;
    QString location;

protected:
    void protOpen(int, TkError &) override { }
    void protClose(TkError &) override { }
    void protCustomRequest(int, QVariant &) override { }
};

inline int Ref::checkDevice(const TkMeas::Device *device) const
{
    const auto *own = dynamic_cast<const Device *>(device);
    return own && own->id == id ? 1 : 0;
}

// Builders for the common shapes.
inline Ref *ref(const QString &id, const TkMeas::DeviceTypeInfo &type = box())
{
    return new Ref(id, type);
}

inline Ref *childRef(const QString &id, const TkMeas::DeviceRef &parent, int slot = 0,
                     const TkMeas::DeviceTypeInfo &type = box())
{
    return new Ref(id, type, slot, &parent);
}

// A low-level configuration with one stored value.
class DevConfig : public TkMeas::DeviceConfig
{
    Q_OBJECT

public:
    DevConfig() { init(); }
    ~DevConfig() override { ++destroyed(); }

    QString devTypeName() const override { return QStringLiteral("FxDev"); }
    TkMeas::DeviceConfig *clone() const override
    {
        auto *copy = new DevConfig;
        copy->gain = gain;
        return copy;
    }
    void setGain(int value)
    {
        gain = value;
        emit configChanged();
    }

    int gain = 0;
    // The device type the configuration was last told of.
    const TkMeas::DeviceTypeInfo *typeInfo = nullptr;

    static int &destroyed()
    {
        static int count = 0;
        return count;
    }

protected:
    void protSave(QJsonObject &json) const override { json.insert(QStringLiteral("Gain"), gain); }
    void protLoad(const QJsonObject &json) override
    {
        gain = json.value(QStringLiteral("Gain")).toInt();
    }
    void protUpdateInfo(const TkMeas::DeviceTypeInfo *info) override { typeInfo = info; }
};

// A plugin of one device type, with or without a low-level configuration.
class Plugin : public HLDevicePlugin
{
    Q_OBJECT

public:
    explicit Plugin(const TkMeas::DeviceTypeInfo &type = box(), bool withConfig = true)
        : m_type(&type)
        , m_withConfig(withConfig)
    { }

    QString displayName() const override { return m_type->deviceTypeName(); }
    QString deviceTypeName() const override { return m_type->deviceTypeName(); }
    const TkMeas::DeviceTypeInfo *deviceType() const override { return m_type; }
    QList<const TkMeas::DeviceTypeInfo *> modificationList() const override
    {
        return m_type->modificationList();
    }
    QList<const TkMeas::DeviceTypeInfo *> visibleModificationList() const override
    {
        return modificationList();
    }
    const HLDeviceClass &deviceClass() const override { return HLDeviceStdClasses::tessalModule(); }
    TkMeas::DeviceRef *configDeviceRef(const TkMeas::DeviceRef *ref) const override
    {
        return ref ? ref->clone() : nullptr;
    }
    void saveDeviceRef(QJsonObject &json, const TkMeas::DeviceRef *ref) const override
    {
        ref->save(json);
    }
    TkMeas::DevicesResolver *devicesResolver() const override { return nullptr; }
    TkMeas::DeviceConfig *createDeviceConfig() const override
    {
        return m_withConfig ? new DevConfig : nullptr;
    }
    TkMeas::DeviceRef *loadDeviceRef(const QJsonObject &) const override { return nullptr; }

private:
    const TkMeas::DeviceTypeInfo *m_type;
    bool m_withConfig;
};

// The fixture's plugins live, as the program's do, until the process ends.
inline Plugin &boxPlugin()
{
    static Plugin plugin(box());
    return plugin;
}

inline Plugin &rackPlugin()
{
    static Plugin plugin(rack());
    return plugin;
}

inline Plugin &barePlugin()
{
    static Plugin plugin(bare(), false);
    return plugin;
}

// A value description with a settable range.
class DataDescr : public HLConfigChannelDataDescr
{
    Q_OBJECT

public:
    DataDescr(HLConfig *cfg, QObject *parent)
        : HLConfigChannelDataDescr(cfg, parent)
    { }

    const HLChannelDataType &dataType() const override { return HLChannelDataTypes::discrete(); }
    double maxValue() const override { return max; }
    double minValue() const override { return min; }
    const TkMeas::Unit &valueUnit() const override
    {
        return TkMeas::Units::Discrete::logicalLevel();
    }
    const TkMeas::Unit &dxUnit() const override { return *dxUnitValue; }
    double dx() const override { return dxValue; }

    void setRange(double lo, double hi)
    {
        min = lo;
        max = hi;
        notifyValueRangeChange();
    }
    using HLConfigChannelDataDescr::notifyDxChange;
    using HLConfigChannelDataDescr::notifyValueUnitChange;

    double min = 0;
    double max = 1;
    double dxValue = 0.05;
    const TkMeas::Unit *dxUnitValue = &TkMeas::Units::Time::s();
};

// A device channel "Ch<n>" of type "FxCh" whose enabled state the test sets.
class Channel : public HLConfigDeviceChannel
{
    Q_OBJECT

public:
    Channel(HLConfigDevice *device, int number, bool enabled = true)
        : HLConfigDeviceChannel(device, number)
        , descr(new DataDescr(device->config(), this))
        , m_enabled(enabled)
    { }

    const HLConfigChannelDirection &direction() const override
    {
        return HLConfigChannelDirections::input();
    }
    HLConfigChannelDataDescr *dataDescr() const override { return descr; }
    QString typeId() const override { return QStringLiteral("FxCh"); }
    QString defaultName() const override { return QStringLiteral("Ch%1").arg(number()); }
    bool isEnabled() const override { return m_enabled; }
    QList<HLConfigChannel *> sourceChannels() const override { return sources; }

    // Announces the change as a module channel does: enable state, then a
    // modification.
    void setEnabled(bool en)
    {
        if (en == m_enabled)
            return;
        m_enabled = en;
        notifyEnableStateChanged();
        setModified();
    }
    using HLConfigDeviceChannel::setChannelNumber;

    DataDescr *descr;
    QList<HLConfigChannel *> sources;

private:
    bool m_enabled;
};

// A channel source not tied to a device, for the reference tests.
class Source : public HLConfigChannelsSource
{
    Q_OBJECT

public:
    Source(HLConfig *cfg, const QString &name, QObject *parent = nullptr)
        : HLConfigChannelsSource(cfg, parent ? parent : cfg)
        , m_name(name)
    { }
    ~Source() override { clearChannels(); }

    bool isEnabled() const override { return m_enabled; }
    QString typePrefix() const override { return QStringLiteral("src"); }
    QString instanceText() const override { return m_name; }
    QString name() const override { return m_name; }
    void setEnabled(bool en)
    {
        m_enabled = en;
        notifyEnabledStateChanged();
    }

private:
    QString m_name;
    bool m_enabled = true;
};

// A channel of a bare source.
class SrcChannel : public HLConfigChannel
{
    Q_OBJECT

public:
    SrcChannel(Source *source, const QString &id, bool enabled = true)
        : HLConfigChannel(source, nullptr)
        , id(id)
        , descr(new DataDescr(source->config(), this))
        , m_enabled(enabled)
    { }

    const HLConfigChannelDirection &direction() const override
    {
        return HLConfigChannelDirections::output();
    }
    HLConfigChannelDataDescr *dataDescr() const override { return descr; }
    QString typeId() const override { return QStringLiteral("FxSrcCh"); }
    QString sourceChannelId() const override { return id; }
    QString defaultName() const override { return id; }
    QString sourceName() const override
    {
        return source()->displayText() + QLatin1String(". ") + id;
    }
    bool isEnabled() const override { return m_enabled; }
    bool isAvailable() const override { return m_available; }
    QList<HLConfigChannel *> sourceChannels() const override { return sources; }

    void setEnabled(bool en)
    {
        if (en == m_enabled)
            return;
        m_enabled = en;
        notifyEnableStateChanged();
        setModified();
    }
    // A channel its source does not offer at present, enabled or not.
    void setAvailable(bool av) { m_available = av; }

    QString id;
    DataDescr *descr;
    QList<HLConfigChannel *> sources;

private:
    bool m_enabled;
    bool m_available = true;
};

// A configuration with a box plugin, a rack plugin and a plugin without
// low-level configuration, and helpers that add devices by id.
class Config : public HLConfig
{
    Q_OBJECT

public:
    Plugin &boxPlugin = Fx::boxPlugin();
    Plugin &rackPlugin = Fx::rackPlugin();
    Plugin &barePlugin = Fx::barePlugin();

    HLConfigDevicesCtl *ctl() const { return devicesCtl(); }

    // A top-level device; null when the tree refuses it (err tells why).
    HLConfigDevice *add(const QString &id, TkError &err, const Type &type = box())
    {
        return ctl()->createDevice(pluginFor(type), new Ref(id, type), err);
    }
    HLConfigDevice *add(const QString &id, const Type &type = box())
    {
        TkError err;
        return add(id, err, type);
    }
    HLConfigDevice *addChild(const QString &id, HLConfigDevice *parent, int slot, TkError &err,
                             const Type &type = box())
    {
        return ctl()->createDevice(pluginFor(type), new Ref(id, type, slot, parent->devRef()), err);
    }
    HLConfigDevice *addChild(const QString &id, HLConfigDevice *parent, int slot = 0,
                             const Type &type = box())
    {
        TkError err;
        return addChild(id, parent, slot, err, type);
    }

    // The ids of allDevices(), for comparing tree orders.
    QStringList order() const
    {
        QStringList ids;
        for (const HLConfigDevice *dev : ctl()->allDevices())
            ids << dev->devRef()->displayName();
        return ids;
    }

    HLDevicePlugin *pluginFor(const Type &type)
    {
        if (&type == &rack())
            return &rackPlugin;
        if (&type == &bare())
            return &barePlugin;
        return &boxPlugin;
    }
};

// Channels of a device's source, in order, as the ids the tests compare.
inline QStringList names(const QList<HLConfigChannel *> &chs)
{
    QStringList out;
    for (const HLConfigChannel *ch : chs)
        out << ch->displayName();
    return out;
}

// Once per test program, before anything asks for the plugins: registers
// the fixture's plugins (and any more the test brings) with the device
// framework, and the argument types the tests' signal spies record.
inline void init(const QList<HLDevicePlugin *> &more = {})
{
    HLDeviceRegistry::setPlugins(QList<HLDevicePlugin *>{&boxPlugin(), &rackPlugin(), &barePlugin()}
                                 + more);
    qRegisterMetaType<HLConfigDevice *>();
    qRegisterMetaType<HLConfigChannel *>();
    qRegisterMetaType<QList<HLConfigChannel *>>();
}

// Records the notices that carry channel lists, as "name:ch1,ch2".
class ChannelLog : public QObject
{
public:
    template<typename Sender, typename Signal>
    void follow(Sender *sender, Signal signal, const QString &name)
    {
        connect(sender, signal, this, [this, name](const QList<HLConfigChannel *> &chs) {
            log << name + QLatin1Char(':') + names(chs).join(QLatin1Char(','));
        });
    }
    QStringList take()
    {
        const QStringList out = log;
        log.clear();
        return out;
    }

    QStringList log;
};

// Runs the queued work of the configuration objects and the deferred
// deletions it left.
inline void flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace Fx
