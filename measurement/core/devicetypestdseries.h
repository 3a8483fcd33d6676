#pragma once

#include <QCoreApplication>

namespace TkMeas {
class DeviceTypeSeries;

// The device series known to the library.
class DeviceTypeStdSeries
{
    Q_DECLARE_TR_FUNCTIONS(TkMeas::DeviceTypeStdSeries)

public:
    static const DeviceTypeSeries &unknown();
    static const DeviceTypeSeries &tessal();
    static const DeviceTypeSeries &nola();
};

} // namespace TkMeas
