#pragma once

#include "tests/peers/peerwait.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace KaViewProgram {

// An X server of this process's own (Xvfb), started before the application
// object, so that the window is a real one on a real display.
//
// Tests run side by side in network namespaces of their own, but share /tmp.
// A number Xvfb picks itself (-displayfd) is one free in its own namespace,
// and it takes no lock for it: two servers of one number write one keymap
// file, so one may fail to start, and take turns at one socket file in
// /tmp/.X11-unix, so a client of one reaches the other and loses its
// display when that ends.
// So the number is given, and Xvfb takes its lock file, which every X server
// on the machine honours; and the server listens only on the abstract socket
// of this process's network namespace, never on a file in the shared folder.
class VirtualDisplay
{
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;
    ~VirtualDisplay()
    {
        stop();
        if (m_outputFd >= 0)
            ::close(m_outputFd);
    }

    // Sets DISPLAY and the xcb platform for this process; false with a line
    // on stderr when there is no X server to be had.
    bool start()
    {
        if (!launch())
            return false;
        qputenv("DISPLAY", displayName());
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }

    // Only the server, for other processes; true once it answers a client.
    bool launch()
    {
        const QDeadlineTimer until = PeerWait::deadline();
        // Spread by process over numbers well above those of desktops and
        // of servers that pick their own, which count up from 0.
        constexpr int firstNumber = 100;
        constexpr int numbers = 400;
        constexpr int attempts = 40;
        const int offset = int(::getpid() % numbers);
        for (int i = 0; i < attempts && !until.hasExpired(); ++i) {
            const int number = firstNumber + (offset + i) % numbers;
            // Another X server's, or left by one that was killed.
            if (::access(lockPath(number).constData(), F_OK) == 0)
                continue;
            if (tryNumber(number, until))
                return true;
        }
        if (m_failure.isEmpty())
            m_failure = "no display number free";
        std::fprintf(stderr, "no virtual display: Xvfb did not start (run tools/setup): %s\n",
                     m_failure.constData());
        return false;
    }

    // ":N", as DISPLAY names it.
    QByteArray displayName() const { return ':' + QByteArray::number(m_number); }

    // A new connection to the server, the way local clients reach it: a
    // connected, non-blocking socket descriptor, or -1 with errno set.
    int connectLocal() const
    {
        if (m_number < 0) {
            errno = ENOENT;
            return -1;
        }
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Abstract: a leading zero byte, then the name, without its end.
        const QByteArray name = socketName(m_number);
        std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
        const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return -1;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        return fd;
    }

    // Whether the server still runs; it is not reaped here.
    bool isRunning() const
    {
        siginfo_t info{};
        return m_pid > 0 && ::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0
                && info.si_pid == 0;
    }

    // What the server printed, its end; for a failure message.
    QByteArray output() const
    {
        if (m_outputFd < 0)
            return QByteArray();
        const off_t size = ::lseek(m_outputFd, 0, SEEK_END);
        if (size <= 0)
            return QByteArray();
        constexpr off_t limit = 2000;
        const off_t from = size > limit ? size - limit : 0;
        QByteArray text(int(size - from), '\0');
        const ssize_t got = ::pread(m_outputFd, text.data(), size_t(text.size()), from);
        text.truncate(got > 0 ? int(got) : 0);
        return text.trimmed();
    }

private:
    static QByteArray lockPath(int number)
    {
        return "/tmp/.X" + QByteArray::number(number) + "-lock";
    }
    static QByteArray socketName(int number)
    {
        return "/tmp/.X11-unix/X" + QByteArray::number(number);
    }

    // Starts a server of that number; true once it answers a client, false
    // when it ends first (the number is taken) or the time is up.
    bool tryNumber(int number, const QDeadlineTimer &until)
    {
        // Its output goes to a file of no name that only this process reads.
        if (m_outputFd >= 0)
            ::close(m_outputFd);
        QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/ka-xvfb-XXXXXX";
        m_outputFd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (m_outputFd >= 0)
            ::unlink(pattern.constData());
        const QByteArray display = ':' + QByteArray::number(number);
        // Without -noreset it starts afresh when its last client leaves, the
        // probe below among them, and refuses connections meanwhile: a client
        // that comes then, on a busy machine, finds no display.
        const char *const argv[] = {"Xvfb", display.constData(), "-nolisten", "tcp", "-nolisten",
                                    "unix", "-noreset",          "-screen",   "0",   "1600x1000x24",
                                    nullptr};
        m_pid = ::fork();
        if (m_pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(m_outputFd >= 0 ? m_outputFd : null, 2);
            ::execvp(argv[0], const_cast<char *const *>(argv));
            ::_exit(127);
        }
        if (m_pid < 0) {
            m_failure = QByteArray("fork: ").append(std::strerror(errno));
            return false;
        }
        m_number = number;
        // On a busy machine it may take long to come up.
        while (!until.hasExpired()) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                m_number = -1;
                m_failure = "Xvfb " + display + " ended: " + output();
                return false;
            }
            if (answersSetup(until))
                return true;
            ::usleep(50000);
        }
        m_failure = "Xvfb " + display + " did not answer in time: " + output();
        stop();
        m_number = -1;
        return false;
    }

    // Whether the server accepts a client now: the setup of a connection
    // (little-endian, protocol 11.0, no authorisation) comes back a success.
    bool answersSetup(const QDeadlineTimer &until) const
    {
        const int fd = connectLocal();
        if (fd < 0)
            return false;
        static const char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        char status = 0;
        bool answered = ::write(fd, setup, sizeof(setup)) == ssize_t(sizeof(setup));
        if (answered) {
            pollfd pfd{fd, POLLIN, 0};
            do {
                answered = ::poll(&pfd, 1, 200) > 0;
            } while (!answered && !until.hasExpired() && isRunning());
            answered = answered && ::read(fd, &status, 1) == 1;
        }
        ::close(fd);
        return answered && status == 1;
    }

    void stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        for (int i = 0; i < 50 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; ++i)
            ::usleep(20000);
        if (::waitpid(m_pid, nullptr, WNOHANG) == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }

    pid_t m_pid = -1;
    int m_number = -1;
    int m_outputFd = -1;
    QByteArray m_failure;
};

} // namespace KaViewProgram
