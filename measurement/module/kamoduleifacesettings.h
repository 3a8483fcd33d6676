#pragma once

#include <QHostAddress>
#include <QString>

namespace TkMeas {

// A module's network interface settings.
struct KaModuleIfaceSettings
{
    QString instanceName;
    // As numbers: parsing the dotted texts costs more than a whole reply's decoding.
    QHostAddress ipAddr{quint32(0xC0A80001)}; // 192.168.0.1
    QHostAddress ipMask{quint32(0xFFFFFF00)}; // 255.255.255.0
    QHostAddress ipGate;
    bool autoIpEn = false;
    int mbPort = 502;
};

} // namespace TkMeas
