#pragma once

#include "mdns/message.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace Mdns {

class AbstractServer;
class Cache;
class Resolver;
class ResolverPrivate;

// The address questions that resolvers of one transport wait on: one per
// host, however many resolvers wait for it, asked again with a pause that
// doubles up to an hour until the host has answered. A child of the
// transport, made by the first resolver.
class ResolverQuestions : public QObject
{
    Q_OBJECT

public:
    static ResolverQuestions *of(AbstractServer *server);

    // The first resolver to wait for a host asks at once; later ones share
    // its question and its schedule.
    void join(ResolverPrivate *resolver);
    void leave(ResolverPrivate *resolver);
    // Ends the schedule of the host: every resolver of it sees the answer.
    void answered(const QByteArray &name);
    bool isAsking(const QByteArray &name) const { return m_pending.contains(name); }
    // The pause now running before the host is asked again, 0 when it is
    // not asked any more.
    int intervalMs(const QByteArray &name) const;

    // Asks for the host once more and doubles the pause.
    void askAgain(const QByteArray &name);

    // Pauses, injectable for tests.
    int firstIntervalMs = 1000;
    int maxIntervalMs = 3600 * 1000;

private:
    explicit ResolverQuestions(AbstractServer *server);

    struct Pending
    {
        QList<QPointer<ResolverPrivate>> waiting;
        QTimer *timer = nullptr;
        int intervalMs = 0;
    };

    QHash<QByteArray, Pending> m_pending;
};

class ResolverPrivate : public QObject
{
    Q_OBJECT

public:
    ResolverPrivate(Resolver *resolver, AbstractServer *server, const QByteArray &name,
                    Cache *cache);
    ~ResolverPrivate() override;

    void query();
    void reported();

    AbstractServer *const server;
    const QByteArray name;
    Cache *const cache;
    // Gone only when the transport is.
    const QPointer<ResolverQuestions> questions;
    QSet<QHostAddress> addresses;
    // A child, so it moves with the object to its thread.
    QTimer timer{this};
    bool answered = false;

public slots:
    void onMessageReceived(const Mdns::Message &message);
    void onTimeout();

private:
    Resolver *const q;
};

} // namespace Mdns
