#pragma once

#include "mdns/message.h"
#include "mdns/proberatelimit.h"
#include "mdns/record.h"

#include <QObject>
#include <QTimer>

namespace Mdns {

class AbstractServer;
class Prober;

class ProberPrivate : public QObject
{
    Q_OBJECT

public:
    static constexpr int ProbeMs = 2000;

    enum State { Probing, HoldingOff, Confirmed };

    ProberPrivate(Prober *prober, AbstractServer *server, const Record &record);

    void assertRecord();
    QByteArray proposedName() const;

    AbstractServer *const server;
    // A child, so it moves with the object to its thread.
    QTimer timer{this};
    State state = Probing;
    Record proposed;
    QByteArray baseName; // the record name up to its first dot
    QByteArray rest; // from the first dot on, dot included
    int suffix = 1;
    ProbeRateLimit rateLimit;

public slots:
    void onMessageReceived(const Mdns::Message &message);
    void onTimeout();

private:
    Prober *const q;
};

} // namespace Mdns
