#pragma once

#include <QHostAddress>
#include <QString>

namespace TkMeas {

// A module's network interface settings.
struct KaModuleIfaceSettings
{
    QString instanceName;
    QHostAddress ipAddr{QStringLiteral("192.168.0.1")};
    QHostAddress ipMask{QStringLiteral("255.255.255.0")};
    QHostAddress ipGate;
    bool autoIpEn = false;
    int mbPort = 502;
};

} // namespace TkMeas
