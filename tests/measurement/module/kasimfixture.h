#pragma once

#include "tools/kamodule-sim/kasimmodule.h"
#include "tools/kamodule-sim/kasimserver.h"

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <thread>

// A module simulator serving on a loopback port (a free one by default) in a
// thread of its own.
class KaSimFixture
{
public:
    explicit KaSimFixture(const KaSimModuleOptions &opts = KaSimModuleOptions(),
                          const QString &host = QStringLiteral("127.0.0.1"), int port = 0)
        : m_module(opts)
        , m_server(m_module)
    {
        QString error;
        m_listening = m_server.listen(host, port, -1, &error);
        if (m_listening)
            m_thread = std::thread([this] { m_server.run(); });
    }
    ~KaSimFixture()
    {
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    // Loopback address n of this process's own, so that tests running in
    // parallel, each serving on the module port, stay apart.
    static QString loopbackHost(int n)
    {
        const qint64 pid = QCoreApplication::applicationPid();
        return QStringLiteral("127.%1.%2.%3").arg(1 + (pid >> 8) % 254).arg(pid & 0xFF).arg(n);
    }

    KaSimFixture(const KaSimFixture &) = delete;
    KaSimFixture &operator=(const KaSimFixture &) = delete;

    bool isListening() const { return m_listening; }
    int port() const { return m_server.port(); }
    // A control line ("wrong-seq on", "clear", ...); true when accepted.
    bool control(const QString &line)
    {
        return m_server.control(line).startsWith(QLatin1String("ok"));
    }
    // The same, with the answer ("ok 1" to "held", say).
    QString answer(const QString &line) { return m_server.control(line); }
    KaSimModule &module() { return m_module; }

private:
    KaSimModule m_module;
    KaSimServer m_server;
    bool m_listening = false;
    std::thread m_thread;
};
