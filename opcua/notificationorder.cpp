#include "opcua/notificationorder.h"

namespace OpcUa {

namespace {

// Sequence numbers skip 0 when they wrap.
quint32 nextSequence(quint32 s)
{
    return s == 0xFFFFFFFFu ? 1 : s + 1;
}

// How far b is ahead of a, in the wrapping order.
qint32 ahead(quint32 a, quint32 b)
{
    return qint32(b - a);
}

} // namespace

QVector<quint32> NotificationOrder::receive(const NotificationMessage &m)
{
    const quint32 seq = m.sequenceNumber;
    // A keep-alive carries the number the next data message will have.
    const quint32 known = m.hasData ? seq : seq - 1;
    if (!m_started) {
        m_started = true;
        m_last = m_highestKnown = m.hasData ? seq - 1 : known;
    }
    if (!m.hasData)
        return ahead(m_highestKnown, known) > 0 ? noteKnown(known) : QVector<quint32>();
    if (ahead(m_last, seq) <= 0 || m_held.contains(seq))
        return {}; // had already, or given up
    if (m_held.size() >= maxHeld) {
        // Waited too long behind missing messages.
        for (auto it = m_missing.begin(); it != m_missing.end(); ++it)
            it.value() = true;
    }
    m_held.insert(seq, m);
    m_missing.remove(seq);
    return ahead(m_highestKnown, seq) > 0 ? noteKnown(seq) : QVector<quint32>();
}

QVector<quint32> NotificationOrder::noteKnown(quint32 upTo)
{
    // Asks for each number up to upTo that has not come; the numbers of a
    // gap too wide to ask for are lost without asking (next() says so).
    QVector<quint32> asked;
    int tried = 0;
    for (quint32 k = nextSequence(m_highestKnown); ahead(k, upTo) >= 0 && tried < maxAsked;
         k = nextSequence(k), ++tried) {
        if (!m_held.contains(k) && !m_missing.contains(k)) {
            m_missing.insert(k, false);
            asked.append(k);
        }
    }
    m_highestKnown = upTo;
    return asked;
}

void NotificationOrder::giveUp(quint32 sequenceNumber)
{
    const auto it = m_missing.find(sequenceNumber);
    if (it != m_missing.end())
        it.value() = true;
}

bool NotificationOrder::next(Step *step)
{
    const quint32 next = nextSequence(m_last);
    const auto held = m_held.find(next);
    if (held != m_held.end()) {
        step->kind = Step::Deliver;
        step->sequenceNumber = next;
        step->message = *held;
        m_held.erase(held);
        m_last = next;
        return true;
    }
    const auto missing = m_missing.find(next);
    if (missing != m_missing.end()) {
        if (!missing.value())
            return false; // asked for, not back yet
        m_missing.erase(missing);
        step->kind = Step::Lost;
        step->sequenceNumber = next;
        step->message = NotificationMessage();
        m_last = next;
        return true;
    }
    if (ahead(next, m_highestKnown) < 0)
        return false;
    // Known to exist, never asked for: lost up to the next number on record.
    quint32 resume = nextSequence(m_highestKnown);
    for (auto k = m_held.keyBegin(); k != m_held.keyEnd(); ++k) {
        if (ahead(next, *k) > 0 && ahead(*k, resume) > 0)
            resume = *k;
    }
    for (auto k = m_missing.keyBegin(); k != m_missing.keyEnd(); ++k) {
        if (ahead(next, *k) > 0 && ahead(*k, resume) > 0)
            resume = *k;
    }
    step->kind = Step::Lost;
    step->sequenceNumber = next;
    step->message = NotificationMessage();
    m_last = resume - 1;
    return true;
}

} // namespace OpcUa
