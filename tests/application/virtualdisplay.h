#pragma once

#include "tests/peers/peerwait.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace KaViewProgram {

// An X server of this process's own (Xvfb), started before the application
// object, so that the window is a real one on a real display.
class VirtualDisplay
{
public:
    ~VirtualDisplay()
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
    }

    // Sets DISPLAY and the xcb platform for this process; false with a line
    // on stderr when there is no X server to be had.
    bool start()
    {
        if (!launch())
            return false;
        qputenv("DISPLAY", ":" + m_number);
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }

    // Only the server, for other processes.
    bool launch()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid == 0) {
            // The child: its end of the pipe is descriptor 3 for -displayfd.
            ::dup2(fds[1], 3);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0",
                     "1600x1000x24", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        QByteArray number;
        pollfd pfd{fds[0], POLLIN, 0};
        // Until it tells its number or ends (the pipe then closes): on a
        // busy machine it may take long to come up.
        const QDeadlineTimer until = PeerWait::deadline();
        while (!number.contains('\n') && !until.hasExpired()) {
            if (::poll(&pfd, 1, 200) <= 0)
                continue;
            char buffer[16];
            const ssize_t n = ::read(fds[0], buffer, sizeof(buffer));
            if (n <= 0)
                break;
            number.append(buffer, int(n));
        }
        ::close(fds[0]);
        if (m_pid < 0 || !number.contains('\n')) {
            std::fprintf(stderr, "no virtual display: Xvfb did not start (run tools/setup)\n");
            return false;
        }
        m_number = number.trimmed();
        return true;
    }

    // Where local clients reach it.
    QString socketPath() const
    {
        return QStringLiteral("/tmp/.X11-unix/X") + QString::fromLatin1(m_number);
    }

private:
    pid_t m_pid = -1;
    QByteArray m_number;
};

} // namespace KaViewProgram
