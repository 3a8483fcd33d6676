/*
 * Defines the standard device series as function-local singletons. Each getter declares its own
 * final subclass of DeviceTypeSeries and returns one static instance, built on the first call and
 * returned unchanged afterwards, so callers may compare series by address or by id. Ids are fixed
 * strings meant to be stored. Display and system names go through tr at each call, so they follow
 * the current translation.
 */
#include "measurement/core/devicetypestdseries.h"

#include "measurement/core/devicetypeseries.h"

namespace TkMeas {

const DeviceTypeSeries &DeviceTypeStdSeries::unknown()
{
    class Value final : public DeviceTypeSeries
    {
    public:
        QString id() const override { return QStringLiteral("devser_unkn"); }
        QString displayName() const override { return DeviceTypeStdSeries::tr("Unspecified"); }
        // The unspecified series has no system name of its own and reuses its display name.
        QString systemName() const override { return displayName(); }
    };
    // Built once, on the first call; C++ makes the initialisation of a function-local static
    // thread-safe.
    static const Value value;
    return value;
}

const DeviceTypeSeries &DeviceTypeStdSeries::tessal()
{
    class Value final : public DeviceTypeSeries
    {
    public:
        QString id() const override { return QStringLiteral("devser_tessal"); }
        QString displayName() const override { return DeviceTypeStdSeries::tr("Tessal"); }
        QString systemName() const override { return DeviceTypeStdSeries::tr("Tessal System"); }
    };
    static const Value value;
    return value;
}

const DeviceTypeSeries &DeviceTypeStdSeries::nola()
{
    class Value final : public DeviceTypeSeries
    {
    public:
        QString id() const override { return QStringLiteral("devser_nola"); }
        QString displayName() const override { return DeviceTypeStdSeries::tr("NOLA"); }
        QString systemName() const override { return DeviceTypeStdSeries::tr("NOLA System"); }
    };
    static const Value value;
    return value;
}

} // namespace TkMeas
