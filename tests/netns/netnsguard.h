#pragma once

// Tests that open multicast sockets run only inside the namespaces that
// tests/netns/netns-run creates, never on the machine's own network.

#include <QByteArray>
#include <QFile>
#include <QNetworkInterface>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace NetnsGuard {

// Empty when this process runs inside the harness's namespace, otherwise the
// reason it must not go on.
inline QString refusal()
{
    char self[64] = {};
    char init[64] = {};
    const ssize_t selfLength = ::readlink("/proc/self/ns/net", self, sizeof(self) - 1);
    if (selfLength <= 0)
        return QStringLiteral("cannot read /proc/self/ns/net");
    const ssize_t initLength = ::readlink("/proc/1/ns/net", init, sizeof(init) - 1);
    if (initLength > 0 && QByteArray(self, int(selfLength)) == QByteArray(init, int(initLength)))
        return QStringLiteral("refusing to run in the network namespace of PID 1; "
                              "run through tests/netns/netns-run");

    // PID 1 may be out of sight (containers): then the namespace must be the
    // one the harness named.
    const QByteArray name = qgetenv("KA_NETNS_NAME");
    if (name.isEmpty() || name.contains('/'))
        return QStringLiteral("not started by tests/netns/netns-run (KA_NETNS_NAME unset)");
    struct stat own = {};
    struct stat named = {};
    if (::stat("/proc/self/ns/net", &own) != 0
        || ::stat(("/run/netns/" + name).constData(), &named) != 0 || own.st_ino != named.st_ino
        || own.st_dev != named.st_dev) {
        return QStringLiteral("not inside the namespace %1 the harness made")
                .arg(QString::fromLocal8Bit(name));
    }
    return QString();
}

} // namespace NetnsGuard

#define KA_REQUIRE_NETNS()                                                                         \
    do {                                                                                           \
        const QString why = NetnsGuard::refusal();                                                 \
        if (!why.isEmpty())                                                                        \
            QFAIL(qPrintable(why));                                                                \
    } while (false)
