#pragma once

#include "opcua/subscriptionservices.h"

#include <QHash>
#include <QVector>

namespace OpcUa {

// Hands on the notification messages of one subscription in the order of
// their sequence numbers. A message that comes ahead of a missing one is held
// until the missing one came again or was given up; a keep-alive tells the
// number the next message will have, so a lost last message shows too.
// Pure: the client asks the server for the missing numbers and takes the steps.
class NotificationOrder
{
public:
    struct Step
    {
        enum Kind { Deliver, Lost };
        Kind kind = Deliver;
        quint32 sequenceNumber = 0; // Lost: the first of the lost run
        NotificationMessage message; // Deliver
    };

    // Numbers asked for at once per gap; a wider gap is lost beyond them.
    static constexpr int maxAsked = 16;
    // Messages held behind missing ones; beyond, the missing ones are given up.
    static constexpr int maxHeld = 256;

    // A message came, by Publish or Republish. Returns the numbers that are
    // now known to be missing, to be asked for again or given up.
    QVector<quint32> receive(const NotificationMessage &m);
    // A missing number cannot be had.
    void giveUp(quint32 sequenceNumber);
    // The next step in order; false while the next message is still missing.
    bool next(Step *step);

    int heldCount() const { return m_held.size(); }

private:
    QVector<quint32> noteKnown(quint32 upTo);

    bool m_started = false;
    quint32 m_last = 0; // handed on, or given up
    quint32 m_highestKnown = 0; // the highest number known to exist
    QHash<quint32, NotificationMessage> m_held;
    QHash<quint32, bool> m_missing; // true: given up; false: asked for
};

} // namespace OpcUa
