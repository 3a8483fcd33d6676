/*
 * Serves the simulated module over Modbus TCP and takes fault and state commands as text lines on
 * a second, optional port. run() polls the Modbus listener, the control listener and each open
 * control connection on one thread. Each accepted Modbus connection gets its own thread running
 * serveClient, which receives requests with libmodbus and passes them to handleRequest.
 * handleRequest applies the module's drop, hold and delay faults before decoding, then asks
 * KaSimModule for the registers and writes the reply frame itself. listen() must succeed before
 * run(); m_stop, set by the quit command, ends both the poll loop and every client loop.
 */
#include "tools/kamodule-sim/kasimserver.h"

#include <QHostAddress>
#include <QStringList>

#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>

namespace {

// Transaction id (2), protocol id (2), length (2) and unit id (1); the function code follows at
// offset 7.
constexpr int headerLength = 7; // MBAP header of Modbus TCP
// Upper bound, in ms, on the delay fault, applied both where it is set and where it is slept.
constexpr int maxDelayMs = 60000;

// The port the kernel gave fd, which differs from the requested one when 0 was asked for; -1 if it
// cannot be read.
int boundPort(int fd)
{
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        return -1;
    return ntohs(addr.sin_port);
}

bool sendAll(int fd, const unsigned char *data, size_t len)
{
    while (len > 0) {
        // MSG_NOSIGNAL turns a write to a peer that has gone into an error return instead of
        // SIGPIPE; short sends loop until all bytes are out, and 0 or an error gives false.
        const ssize_t n = send(fd, data, len, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        len -= size_t(n);
    }
    return true;
}

// "0x" selects hexadecimal for the digits after it, e.g. "0x1f" gives 31; anything else is
// decimal, so "-1" gives -1 and "1f" fails.
bool parseInt(const QString &s, qint64 *v)
{
    bool ok = false;
    *v = s.startsWith(QLatin1String("0x")) ? s.mid(2).toLongLong(&ok, 16) : s.toLongLong(&ok, 10);
    return ok;
}

// A missing argument counts as on, so "hold" alone equals "hold on"; any word other than on, off,
// 1 and 0 fails, and the caller then reports an unknown command.
bool parseOnOff(const QString &s, bool *v)
{
    if (s == QLatin1String("on") || s == QLatin1String("1") || s.isEmpty())
        *v = true;
    else if (s == QLatin1String("off") || s == QLatin1String("0"))
        *v = false;
    else
        return false;
    return true;
}

} // namespace

KaSimServer::KaSimServer(KaSimModule &module)
    : m_module(module)
{ }

KaSimServer::~KaSimServer()
{
    // Shutting the client sockets down first makes the client threads' reads fail, so their loops
    // end and the joins below return.
    dropAll();
    for (Client &c : m_clients)
        c.thread.join();
    if (m_controlFd >= 0)
        ::close(m_controlFd);
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    if (m_serverCtx)
        modbus_free(static_cast<modbus_t *>(m_serverCtx));
}

bool KaSimServer::isAllowedAddress(const QString &host)
{
    QHostAddress a;
    // setAddress takes only literal addresses, not host names; IPv6 addresses, "::1" included, are
    // refused.
    if (!a.setAddress(host) || a.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    return a.isLoopback() || a.isInSubnet(QHostAddress(QStringLiteral("198.18.0.0")), 24);
}

bool KaSimServer::listen(const QString &host, int port, int controlPort, QString *error)
{
    if (!isAllowedAddress(host)) {
        *error = QStringLiteral("refusing to listen on %1: only loopback and 198.18.0.0/24")
                         .arg(host);
        return false;
    }
    m_host = host;
    const QByteArray h = host.toLatin1();
    modbus_t *ctx = modbus_new_tcp(h.constData(), port);
    if (!ctx) {
        *error = QStringLiteral("cannot create the Modbus context");
        return false;
    }
    m_serverCtx = ctx;
    // Backlog of 8 pending Modbus connections.
    m_listenFd = modbus_tcp_listen(ctx, 8);
    if (m_listenFd < 0) {
        *error = QStringLiteral("cannot listen on %1:%2: %3")
                         .arg(host)
                         .arg(port)
                         .arg(modbus_strerror(errno));
        return false;
    }
    m_port = boundPort(m_listenFd);
    // A negative control port skips the control socket, and run() then polls only the Modbus
    // listener and no control connections.
    if (controlPort >= 0) {
        m_controlFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        setsockopt(m_controlFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(quint16(controlPort));
        // Binds to the same literal address as the Modbus listener, which isAllowedAddress has
        // already checked is IPv4.
        inet_pton(AF_INET, h.constData(), &addr.sin_addr);
        if (bind(m_controlFd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0
            || ::listen(m_controlFd, 4) != 0) {
            *error = QStringLiteral("cannot listen for control on %1:%2: %3")
                             .arg(host)
                             .arg(controlPort)
                             .arg(QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
        m_controlPort = boundPort(m_controlFd);
    }
    return true;
}

void KaSimServer::run()
{
    // Control connections and their partial input lines.
    std::map<int, QByteArray> controls;
    while (!m_stop) {
        std::vector<pollfd> fds;
        fds.push_back({m_listenFd, POLLIN, 0});
        if (m_controlFd >= 0)
            fds.push_back({m_controlFd, POLLIN, 0});
        for (const auto &c : controls)
            fds.push_back({c.first, POLLIN, 0});
        // The 100 ms timeout bounds how long a set m_stop goes unnoticed; a timeout or an error
        // just starts the next round.
        if (poll(fds.data(), nfds_t(fds.size()), 100) <= 0)
            continue;
        for (const pollfd &p : fds) {
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            if (p.fd == m_listenFd) {
                const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0)
                    continue;
                // Finished client threads are joined only when a new connection arrives, so
                // m_clients keeps the threads that ended since the last accept.
                reapClients();
                std::lock_guard<std::mutex> lock(m_clientsMutex);
                // Recorded before the thread starts so dropAll can shut it down at once;
                // serveClient removes it under the same mutex.
                m_clientFds.insert(fd);
                auto done = std::make_shared<std::atomic<bool>>(false);
                m_clients.push_back({std::thread(&KaSimServer::serveClient, this, fd, done), done});
            } else if (p.fd == m_controlFd) {
                const int fd = accept4(m_controlFd, nullptr, nullptr, SOCK_CLOEXEC);
                // An accepted control connection starts with an empty pending line.
                if (fd >= 0)
                    controls[fd];
            } else {
                char buf[512];
                const ssize_t n = recv(p.fd, buf, sizeof(buf), 0);
                // Zero is an orderly close by the peer; in either case the connection and its
                // partial line are dropped.
                if (n <= 0) {
                    ::close(p.fd);
                    controls.erase(p.fd);
                    continue;
                }
                QByteArray &pending = controls[p.fd];
                pending.append(buf, int(n));
                // A line that has grown past 4096 bytes without a newline is discarded, so one
                // peer cannot grow the buffer without bound.
                if (pending.size() > 4096)
                    pending.clear(); // no sane control line is that long
                int nl;
                // Every complete line gets exactly one reply line, in order; the bytes after the
                // last newline wait for the next read.
                while ((nl = pending.indexOf('\n')) >= 0) {
                    const QString line = QString::fromUtf8(pending.left(nl)).trimmed();
                    pending.remove(0, nl + 1);
                    const QByteArray reply = (control(line) + QLatin1Char('\n')).toUtf8();
                    sendAll(p.fd, reinterpret_cast<const unsigned char *>(reply.constData()),
                            size_t(reply.size()));
                }
            }
        }
    }
    for (const auto &c : controls)
        ::close(c.first);
    dropAll();
}

// Only shuts down, never closes: each client thread still owns its descriptor and closes it itself
// after leaving its loop.
void KaSimServer::dropAll()
{
    std::lock_guard<std::mutex> lock(m_clientsMutex);
    for (int fd : m_clientFds)
        shutdown(fd, SHUT_RDWR);
}

void KaSimServer::reapClients()
{
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        if (*it->done) {
            it->thread.join();
            it = m_clients.erase(it);
        } else {
            ++it;
        }
    }
}

void KaSimServer::serveClient(int fd, std::shared_ptr<std::atomic<bool>> done)
{
    const QByteArray h = m_host.toLatin1();
    // The context takes an address only to get the TCP framing; the accepted socket replaces its
    // own connection.
    modbus_t *ctx = modbus_new_tcp(h.constData(), m_port);
    if (ctx) {
        modbus_set_socket(ctx, fd);
        unsigned char query[MODBUS_TCP_MAX_ADU_LENGTH];
        while (!m_stop) {
            const int rc = modbus_receive(ctx, query);
            if (rc < 0)
                break;
            // libmodbus returns 0 for a frame addressed to another unit.
            if (rc == 0)
                continue; // a request for another unit: ignored
            if (handleRequest(ctx, query, rc, fd) < 0)
                break;
        }
        modbus_free(ctx); // the socket is ours, closed below
    }
    {
        std::lock_guard<std::mutex> lock(m_clientsMutex);
        m_clientFds.erase(fd);
    }
    ::close(fd);
    *done = true;
}

// Returns below zero when the connection is to be ended, which serveClient takes as the signal to
// close it.
int KaSimServer::handleRequest(void *ctxPtr, const unsigned char *q, int length, int fd)
{
    modbus_t *ctx = static_cast<modbus_t *>(ctxPtr);
    // Checked before the hold and the delay, so a dropped request is closed at once and is still
    // counted as received.
    if (m_module.takeDropNext())
        return -1;
    if (!holdWhileAsked(fd))
        return -1;
    const int delayMs = m_module.faults().delayMs;
    if (delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(delayMs, maxDelayMs)));
    // 12 bytes are the least any handled request has: header, function code and two 16-bit fields.
    if (length < headerLength + 5)
        return modbus_reply_exception(ctx, q, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE);
    // Big-endian word at a byte offset, e.g. bytes 0x00 0x63 give 99.
    auto u16 = [q](int off) {
        return (q[off] << 8) | q[off + 1];
    };
    const int fc = q[headerLength];
    KaSimAccess a;
    if (fc == MODBUS_FC_READ_INPUT_REGISTERS) {
        a = m_module.readInputRegisters(u16(headerLength + 1), u16(headerLength + 3));
    } else if (fc == MODBUS_FC_WRITE_AND_READ_REGISTERS) {
        // Parsed here rather than by a register map: the command has to run
        // between the write and the read of one exchange.
        const int readAddr = u16(headerLength + 1), readCount = u16(headerLength + 3);
        const int writeAddr = u16(headerLength + 5), writeCount = u16(headerLength + 7);
        // The byte count sits at offset 16; for 3 written registers it must read 6 and the frame
        // must hold at least 23 bytes.
        const int bytes = length >= headerLength + 10 ? q[headerLength + 9] : -1;
        if (bytes != 2 * writeCount || length < headerLength + 10 + bytes)
            return modbus_reply_exception(ctx, q, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE);
        QVector<quint16> values(writeCount);
        for (int i = 0; i < writeCount; ++i)
            values[i] = quint16(u16(headerLength + 10 + 2 * i));
        a = m_module.writeAndRead(writeAddr, values, readAddr, readCount);
    } else {
        return modbus_reply_exception(ctx, q, MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
    }
    if (a.exception)
        return modbus_reply_exception(ctx, q, unsigned(a.exception));
    // Transaction id, protocol 0, length, unit; then function, byte count, registers.
    const int pdu = 2 + 2 * a.regs.size();
    std::vector<unsigned char> rsp(size_t(headerLength + pdu));
    rsp[0] = q[0];
    rsp[1] = q[1];
    rsp[2] = 0;
    rsp[3] = 0;
    rsp[4] = (pdu + 1) >> 8;
    rsp[5] = (pdu + 1) & 0xFF;
    // Transaction id and unit id are echoed from the request so the client can pair the reply with
    // it.
    rsp[6] = q[6];
    rsp[7] = q[headerLength];
    rsp[8] = (unsigned char)(2 * a.regs.size());
    for (int i = 0; i < a.regs.size(); ++i) {
        rsp[size_t(9 + 2 * i)] = a.regs[i] >> 8;
        rsp[size_t(10 + 2 * i)] = a.regs[i] & 0xFF;
    }
    return sendAll(fd, rsp.data(), rsp.size()) ? 0 : -1;
}

// False when the client hung up or the server is stopping while replies were held, so the caller
// ends the connection without answering.
bool KaSimServer::holdWhileAsked(int fd)
{
    if (!m_module.faults().holdReplies)
        return true;
    // m_held counts threads waiting here; the held control command reports it so a test can wait
    // until a request is parked.
    ++m_held;
    bool alive = true;
    // Bounded by the client, the server's stop and the fault's release.
    while (alive && !m_stop && m_module.faults().holdReplies) {
        // POLLRDHUP reports the peer's close without reading, so the pending request stays
        // unconsumed; each 10 ms round rereads the fault.
        pollfd p{fd, POLLRDHUP, 0};
        if (poll(&p, 1, 10) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)))
            alive = false;
    }
    --m_held;
    return alive && !m_stop;
}

// One control line in, one reply line out: "ok", "ok" with a value, or "error" with a reason. The
// first word is the command, case-insensitive, and the second is its lowercased argument.
QString KaSimServer::control(const QString &line)
{
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("error empty line");
    const QString cmd = parts.at(0).toLower();
    const QString arg = parts.value(1).toLower();
    qint64 n = 0;
    bool on = false;
    // Fault commands edit this copy and fall through to setFaults below; commands that change the
    // module or only report return early.
    KaSimFaults f = m_module.faults();
    auto needInt = [&]() {
        return parseInt(arg, &n);
    };
    // Falls through to setFaults with the faults unchanged and answers ok; run() and the client
    // loops see m_stop on their next check.
    if (cmd == QLatin1String("quit")) {
        m_stop = true;
    } else if (cmd == QLatin1String("clear")) {
        m_module.clearFaults();
        m_module.clearDiagnosticCodes();
        return QStringLiteral("ok");
    } else if (cmd == QLatin1String("drop")) {
        dropAll();
        return QStringLiteral("ok");
    } else if (cmd == QLatin1String("held")) {
        return QStringLiteral("ok %1").arg(m_held.load());
    } else if (cmd == QLatin1String("hold") && parseOnOff(arg, &on)) {
        f.holdReplies = on;
    } else if (cmd == QLatin1String("state")) {
        return QStringLiteral("ok config-id %1 port %2").arg(m_module.configId()).arg(m_port);
    } else if (cmd == QLatin1String("flag") && parts.size() == 3) {
        // For peers in other processes: what a flag command left set.
        qint64 flag = 0;
        if (!parseInt(arg, &n) || !parseInt(parts.at(2), &flag))
            return QStringLiteral("error flag takes a channel and a flag id");
        return QStringLiteral("ok %1").arg(m_module.channelFlag(int(n), int(flag)) ? 1 : 0);
    } else if (cmd == QLatin1String("wf-refuse") && parts.size() == 3) {
        qint64 code = 0;
        if (!parseInt(arg, &n) || !parseInt(parts.at(2), &code))
            return QStringLiteral("error wf-refuse takes a count and a device error code");
        f.wfRefuse = int(qBound<qint64>(0, n, 0xFFFF));
        f.wfRefuseCode = int(code & 0xFFFF);
    } else if (cmd == QLatin1String("config-id") && needInt()) {
        m_module.setConfigId(quint16(n));
        return QStringLiteral("ok");
    } else if (cmd == QLatin1String("diag") && needInt()) {
        m_module.addDiagnosticCode(quint8(n));
        return QStringLiteral("ok");
    } else if (cmd == QLatin1String("livebit")
               && (arg == QLatin1String("stop") || arg == QLatin1String("run"))) {
        m_module.setLivebitStopped(arg == QLatin1String("stop"));
        return QStringLiteral("ok");
    } else if (cmd == QLatin1String("drop-next")) {
        f.dropNext = true;
    } else if (cmd == QLatin1String("delay") && needInt()) {
        f.delayMs = int(qBound<qint64>(0, n, maxDelayMs));
    } else if (cmd == QLatin1String("wrong-seq") && parseOnOff(arg, &on)) {
        f.wrongSeq = on;
    } else if (cmd == QLatin1String("status-error") && needInt()) {
        f.statusError = int(n & 0xFFFF);
    } else if (cmd == QLatin1String("status-invalid") && needInt()) {
        f.statusInvalid = int(n & 0xFFFF);
    } else if (cmd == QLatin1String("mb-exception") && needInt()) {
        f.mbException = int(n & 0xFFFF);
    } else if (cmd == QLatin1String("data-len") && needInt()) {
        // Negative means no override; other values keep their low 16 bits, so 65537 becomes 1.
        f.dataLen = n < 0 ? -1 : int(n & 0xFFFF);
    } else if (cmd == QLatin1String("chunk-short") && parseOnOff(arg, &on)) {
        f.chunkShort = on;
    } else if (cmd == QLatin1String("config-size") && needInt()) {
        // Keeps the low 32 bits, e.g. 0x100000005 reports a size of 5.
        f.configSize = n < 0 ? -1 : (n & 0xFFFFFFFF);
    } else if (cmd == QLatin1String("size-len") && needInt()) {
        // Capped at 220 data bytes.
        f.sizeRespLen = n < 0 ? -1 : int(qMin<qint64>(n, 220));
    } else if (cmd == QLatin1String("no-config") && parseOnOff(arg, &on)) {
        f.noConfig = on;
    } else if (cmd == QLatin1String("iface-len") && needInt()) {
        f.ifaceRespLen = n < 0 ? -1 : int(qMin<qint64>(n, 220));
    } else if (cmd == QLatin1String("wf-count") && needInt()) {
        f.wfIdCount = n < 0 ? -1 : int(n & 0xFFFF);
    } else if (cmd == QLatin1String("meas-count") && needInt()) {
        f.measCount = n < 0 ? -1 : int(n & 0xFFFF);
    } else if (cmd == QLatin1String("wf-samples") && needInt()) {
        f.wfSamplesOverride = n < 0 ? -1 : int(qMin<qint64>(n, 0x7FFFFFFF));
    } else if (cmd == QLatin1String("wf-info-fail") && needInt()) {
        f.wfInfoFail = int(qBound<qint64>(0, n, 0xFFFF));
    } else {
        // A known command with a missing or unparsable argument also ends here.
        return QStringLiteral("error unknown command: %1").arg(line);
    }
    m_module.setFaults(f);
    return QStringLiteral("ok");
}
