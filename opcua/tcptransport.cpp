/*
 * Runs the transport over a raw non-blocking socket, with an eventfd as a second poll target so
 * that cancel from another thread can interrupt a wait. Every wait goes through pollFor, which
 * bounds it by both the caller's time-out and the cancel deadline kept in m_cancelDueMs. open,
 * send and waitReadable read that deadline to decide between retrying and giving up. open tries
 * each resolved address in turn and allocates the read buffer only when one connects. close
 * releases both the socket and the buffer, so send and receive report a closed link until open
 * succeeds again.
 */
#include "opcua/tcptransport.h"

#include "opcua/messagedecoder.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace OpcUa {

namespace {

// 128 KiB per recv call; receive keeps reading while a call fills it.
constexpr size_t readBufferSize = 128 * 1024;

int remainingMs(const QElapsedTimer &timer, int timeoutMs)
{
    // Clamped at 0, so an overdue deadline polls without waiting instead of passing a negative
    // time-out, which poll treats as infinite.
    return int(qMax<qint64>(0, timeoutMs - timer.elapsed()));
}

qint64 nowMs()
{
    // Uses the steady clock, so the cancel deadline is unaffected by changes to wall-clock time.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

bool toSockAddr(const QHostAddress &a, quint16 port, sockaddr_storage *out, socklen_t *len)
{
    // Zeroing leaves unused fields, such as the IPv6 flow info, at 0.
    std::memset(out, 0, sizeof(*out));
    if (a.protocol() == QAbstractSocket::IPv4Protocol) {
        auto *in = reinterpret_cast<sockaddr_in *>(out);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(a.toIPv4Address());
        *len = sizeof(sockaddr_in);
        return true;
    }
    if (a.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(out);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = a.toIPv6Address();
        std::memcpy(&in6->sin6_addr, bytes.c, sizeof(bytes.c));
        const QString scope = a.scopeId();
        if (!scope.isEmpty()) {
            bool numeric = false;
            const uint index = scope.toUInt(&numeric);
            // A numeric scope is used as the interface index directly. A name is looked up
            // instead, which yields 0 when no interface has that name.
            in6->sin6_scope_id = numeric ? index : if_nametoindex(scope.toLocal8Bit().constData());
        }
        *len = sizeof(sockaddr_in6);
        return true;
    }
    // Any other protocol is skipped by open.
    return false;
}

} // namespace

// If eventfd fails, m_wakeFd stays -1. The transport still works, but cancel then only bounds
// later waits and cannot wake one already under way.
TcpTransport::TcpTransport()
    : m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{ }

TcpTransport::~TcpTransport()
{
    close();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void TcpTransport::cancel(int graceMs)
{
    qint64 none = -1;
    // Only the first cancel sets the deadline. A later call, with any grace, leaves it unchanged
    // but still wakes the wait.
    m_cancelDueMs.compare_exchange_strong(none, nowMs() + qMax(0, graceMs));
    if (m_wakeFd >= 0) {
        const quint64 one = 1;
        // Fails only when the counter is full: the wait is woken all the same.
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof(one));
    }
}

bool TcpTransport::isCancelDue() const
{
    const qint64 due = m_cancelDueMs.load();
    // cancel(200) at t=1000 sets due=1200, so this is false at 1100 and true from 1200 on.
    return due >= 0 && nowMs() >= due;
}

int TcpTransport::boundedMs(int timeoutMs) const
{
    const qint64 due = m_cancelDueMs.load();
    if (due < 0)
        return timeoutMs;
    // Shortens the wait to the cancel deadline. With 150 ms of grace left and a 5000 ms time-out
    // it gives 150, and once the deadline has passed it gives 0.
    return int(qBound<qint64>(0, due - nowMs(), timeoutMs));
}

int TcpTransport::pollFor(int fd, short events, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (isCancelDue())
            return -1;
        pollfd p[2] = {{fd, events, 0}, {m_wakeFd, POLLIN, 0}};
        // The time-out is worked out again on each pass, so a poll cut short by a signal resumes
        // with the time left, not the full time.
        const int n = ::poll(p, m_wakeFd >= 0 ? 2 : 1, boundedMs(remainingMs(timer, timeoutMs)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return POLLERR;
        // Events on the socket take precedence over the wake-up, so data that arrived together
        // with a cancel is still reported.
        if (p[0].revents)
            return p[0].revents;
        if (n > 0) {
            // The cancel: taken once, the later waits are bounded by its grace.
            quint64 count = 0;
            // Draining resets the counter so later polls are not woken again at once. From here
            // on, only the deadline limits them.
            [[maybe_unused]] const ssize_t r = ::read(m_wakeFd, &count, sizeof(count));
            return -1;
        }
        // A zero from poll can mean the grace ran out rather than the caller's time-out, and the
        // cancel takes precedence then.
        return isCancelDue() ? -1 : 0;
    }
}

StatusCode TcpTransport::open(const QString &host, quint16 port, int timeoutMs)
{
    // Any earlier connection is dropped first.
    close();
    // Checks isCancelled rather than isCancelDue, so open refuses even during the grace that send
    // and the waits still get.
    if (isCancelled())
        return StatusCode::BadRequestCancelledByClient;
    QElapsedTimer timer;
    timer.start();
    QList<QHostAddress> addresses;
    QHostAddress literal;
    // A literal address skips the name lookup. Otherwise the lookup's time counts against
    // timeoutMs, because the timer is already running.
    if (literal.setAddress(host))
        addresses.append(literal);
    else
        addresses = QHostInfo::fromName(host).addresses();
    bool timedOut = false;
    for (const QHostAddress &a : qAsConst(addresses)) {
        sockaddr_storage sa;
        socklen_t len = 0;
        if (!toSockAddr(a, port, &sa, &len))
            continue;
        const int fd = ::socket(sa.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        int connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&sa), len);
        // Any other connect error leaves connected nonzero, and the address is dropped below.
        if (connected != 0 && errno == EINPROGRESS) {
            // All attempts share one time budget, so each later address gets only what is left.
            const int ev = pollFor(fd, POLLOUT, remainingMs(timer, timeoutMs));
            int soError = 0;
            socklen_t soLen = sizeof(soError);
            if (ev < 0) {
                // Nothing follows a connect that is given up.
                ::close(fd);
                return StatusCode::BadRequestCancelledByClient;
            }
            // A time-out is remembered so that the final result is BadTimeout rather than
            // BadConnectionRejected. POLLOUT also fires when the connect failed, so only an
            // SO_ERROR of 0 counts as connected.
            if (ev == 0)
                timedOut = true;
            else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &soLen) == 0 && soError == 0)
                connected = 0;
        }
        if (connected == 0) {
            // Requests are small and each is answered: none may wait for more.
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            m_fd = fd;
            m_buffer.resize(readBufferSize);
            return StatusCode::Good;
        }
        ::close(fd);
        // Stops trying further addresses once the budget is spent.
        if (timer.elapsed() >= timeoutMs) {
            timedOut = true;
            break;
        }
    }
    // Also gives BadConnectionRejected when the lookup returned no addresses.
    return timedOut ? StatusCode::BadTimeout : StatusCode::BadConnectionRejected;
}

StatusCode TcpTransport::send(const char *data, int size, int timeoutMs)
{
    if (m_fd < 0)
        return StatusCode::BadConnectionClosed;
    // Unlike open, a cancel still within its grace lets the send go ahead.
    if (isCancelDue())
        return StatusCode::BadRequestCancelledByClient;
    QElapsedTimer timer;
    timer.start();
    int done = 0;
    while (done < size) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE,
        // which would end the process by default.
        const ssize_t n = ::send(m_fd, data + done, size_t(size - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int ev = pollFor(m_fd, POLLOUT, remainingMs(timer, timeoutMs));
            if (ev < 0 && isCancelDue())
                return StatusCode::BadRequestCancelledByClient;
            // The wake-up drained the eventfd, so the next poll waits again, now bounded by the
            // cancel deadline.
            if (ev < 0)
                continue; // within the grace of a cancel
            if (ev == 0)
                return StatusCode::BadTimeout;
            if (ev & (POLLERR | POLLHUP | POLLNVAL))
                return StatusCode::BadConnectionClosed;
            continue;
        }
        // A return of 0 or any other error ends the send as a broken link.
        return StatusCode::BadConnectionClosed;
    }
    return StatusCode::Good;
}

int TcpTransport::receive(MessageDecoder *decoder)
{
    if (m_fd < 0)
        return -1;
    int total = 0;
    for (;;) {
        const ssize_t n = ::recv(m_fd, m_buffer.data(), m_buffer.size(), 0);
        if (n > 0) {
            // The decoder takes the bytes before the next recv reuses the buffer.
            decoder->append(m_buffer.data(), int(n));
            // With 300 KiB waiting, the reads are 128, 128 and 44 KiB. The short last one ends the
            // loop with 300 KiB.
            total += int(n);
            // A short read took all there was: no second call to hear so.
            if (size_t(n) < m_buffer.size())
                return total;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return total;
        // The end of the stream or an error: what came before it counts first.
        return total > 0 ? total : -1;
    }
}

bool TcpTransport::waitReadable(int timeoutMs)
{
    // A closed transport reports readable at once, so the caller's receive returns -1 instead of
    // waiting.
    if (m_fd < 0)
        return true;
    // Any event counts, error and hang-up included, since receive is what tells those apart from
    // data.
    return pollFor(m_fd, POLLIN, timeoutMs) > 0;
}

void TcpTransport::shutdown()
{
    // SHUT_WR sends the end of the stream after the data still queued, before close releases the
    // descriptor.
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_WR);
    close();
}

void TcpTransport::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // Assigning an empty vector frees the 128 KiB, which clear would keep allocated.
    m_buffer = std::vector<char>();
}

} // namespace OpcUa
