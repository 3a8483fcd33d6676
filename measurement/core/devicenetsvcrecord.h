#pragma once

#include <QHostAddress>
#include <QString>

namespace TkMeas {

// One network service found by a device network browser.
struct DeviceNetSvcRecord
{
    QString serviceType;
    QString instanceName;
    QString hostName;
    QHostAddress address;
    quint16 port = 0;
};

} // namespace TkMeas
