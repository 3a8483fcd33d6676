#pragma once

#include <QString>

namespace TkMeas {

// Where and how long to wait: the parameters of one Modbus TCP open.
struct KaModuleMbConParams
{
    static constexpr int defaultPort = 502;
    static constexpr int defaultTimeoutMs = 3000;

    QString host;
    int port = defaultPort;
    int timeoutMs = defaultTimeoutMs;
};

} // namespace TkMeas
