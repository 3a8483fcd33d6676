#include "simulatedmodule.h"
#include "virtualdisplay.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// A display on loopback in front of a real one that lets no client through
// until opened: a program connecting to it is held inside the making of its
// application object, its window still far off. What it could not pass on
// is kept for the failure message, and a client it cannot serve is closed,
// so that the program ends instead of waiting for a display that never
// answers.
class DisplayGate : public QObject
{
public:
    explicit DisplayGate(const KaViewProgram::VirtualDisplay &display)
        : m_display(display)
    {
        connect(&m_listener, &QTcpServer::newConnection, this, &DisplayGate::take);
    }

    bool listen()
    {
        for (int number = 50; number < 100; ++number) {
            if (m_listener.listen(QHostAddress::LocalHost, quint16(6000 + number))) {
                m_number = number;
                return true;
            }
        }
        return false;
    }
    QString displayName() const { return QStringLiteral("127.0.0.1:%1").arg(m_number); }
    bool isHolding() const { return !m_clients.isEmpty() && !m_open; }
    void open()
    {
        m_open = true;
        for (QTcpSocket *client : qAsConst(m_clients))
            pass(client);
    }
    // What passed and what went wrong, for a failure message.
    QString report() const
    {
        QString text = QStringLiteral("the gate passed %1 bytes to the display and %2 back")
                               .arg(m_toDisplay)
                               .arg(m_toClient);
        if (!m_events.isEmpty())
            text += QStringLiteral("; ") + m_events.join(QStringLiteral("; "));
        if (!m_display.isRunning()) {
            const QByteArray output = m_display.output();
            text += QStringLiteral("; the display ") + QString::fromLatin1(m_display.displayName())
                    + QStringLiteral(" has ended");
            if (!output.isEmpty())
                text += QStringLiteral(": ") + QString::fromLocal8Bit(output);
        }
        return text;
    }

private:
    void take()
    {
        while (QTcpSocket *client = m_listener.nextPendingConnection()) {
            client->setParent(this);
            m_clients << client;
            if (m_open)
                pass(client);
        }
    }
    // From here on the client talks to the real display.
    void pass(QTcpSocket *client)
    {
        const int fd = m_display.connectLocal();
        if (fd < 0) {
            m_events << QStringLiteral("could not reach the display: %1")
                                .arg(QString::fromLocal8Bit(std::strerror(errno)));
            client->abort();
            return;
        }
        auto *server = new QLocalSocket(this);
        if (!server->setSocketDescriptor(fd)) {
            m_events << QStringLiteral("could not use the display's connection: %1")
                                .arg(server->errorString());
            ::close(fd);
            client->abort();
            return;
        }
        const auto up = [this, client, server] {
            const QByteArray bytes = client->readAll();
            m_toDisplay += bytes.size();
            server->write(bytes);
        };
        connect(client, &QTcpSocket::readyRead, server, up);
        connect(server, &QLocalSocket::readyRead, client, [this, client, server] {
            const QByteArray bytes = server->readAll();
            m_toClient += bytes.size();
            client->write(bytes);
        });
        connect(client, &QTcpSocket::disconnected, server, &QLocalSocket::disconnectFromServer);
        connect(server, &QLocalSocket::disconnected, client, [this, client] {
            if (client->state() == QAbstractSocket::UnconnectedState)
                return;
            m_events << QStringLiteral("the display closed the connection");
            client->disconnectFromHost();
        });
        // What came while it was held.
        up();
    }

    const KaViewProgram::VirtualDisplay &m_display;
    QTcpServer m_listener;
    QList<QTcpSocket *> m_clients;
    int m_number = -1;
    bool m_open = false;
    qint64 m_toDisplay = 0;
    qint64 m_toClient = 0;
    QStringList m_events;
};

// Whether a signal waits to be handled by the process.
bool isPending(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    qulonglong pending = 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigPnd:") || line.startsWith("ShdPnd:"))
            pending |= line.mid(7).trimmed().toULongLong(nullptr, 16);
    }
    return pending & (1ull << (signal - 1));
}

// Whether the process has its own handler for SIGTERM yet: until then the
// signal ends it as a crash, however well it would shut down afterwards.
bool catchesSigterm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong caught = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (caught & (1ull << (SIGTERM - 1)));
        }
    }
    return false;
}

// What a process that should have ended is doing: its state and, per
// thread, where it waits, with the stacks when gdb is at hand; bounded, so
// that the failure is still told within the test's time.
QString describeStuck(qint64 pid, int limitMs)
{
    QString text;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("State:"))
                text += QString::fromLatin1(line.simplified());
        }
    }
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        QFile wchan(tasks.filePath(task + QStringLiteral("/wchan")));
        const QByteArray comm = name.open(QIODevice::ReadOnly) ? name.readAll().trimmed() : "?";
        const QByteArray where = wchan.open(QIODevice::ReadOnly) ? wchan.readAll().trimmed() : "?";
        text += QStringLiteral("; thread %1 (%2) waits in %3")
                        .arg(task, QString::fromLocal8Bit(comm), QString::fromLatin1(where));
    }
    QProcess gdb;
    gdb.setProcessChannelMode(QProcess::MergedChannels);
    gdb.start(QStringLiteral("gdb"),
              {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"),
               QStringLiteral("-nx"), QStringLiteral("-ex"),
               QStringLiteral("thread apply all bt 20")});
    if (!gdb.waitForStarted(limitMs)) {
        text += QStringLiteral("; no stacks (gdb: %1)").arg(gdb.errorString());
        return text;
    }
    if (!gdb.waitForFinished(limitMs))
        gdb.kill();
    QStringList frames;
    for (const QByteArray &line : gdb.readAll().split('\n')) {
        if (line.startsWith("Thread ") || line.startsWith('#'))
            frames << QString::fromLocal8Bit(line.trimmed());
    }
    text += QStringLiteral("; stacks:\n") + frames.join(QLatin1Char('\n'));
    return text;
}

} // namespace

// Starts the real program offscreen, with a private settings folder, and
// closes it the way a desktop session does.
class tst_KaViewStartup : public QObject
{
    Q_OBJECT

private slots:
    void startsAndShutsDownCleanly();
    void shutsDownCleanlyWithModulesFound();
    void terminationWhileStartingEndsCleanly();
    void withoutDisplaySaysSoAndEnds();

private:
    // Starts kaview, offscreen unless display names one; empty on success,
    // else why not.
    QString start(QProcess &kaview, const QTemporaryDir &home, const QString &display = QString());
    void terminate(QProcess &kaview);
};

QString tst_KaViewStartup::start(QProcess &kaview, const QTemporaryDir &home,
                                 const QString &display)
{
    if (!home.isValid())
        return QStringLiteral("no temporary folder");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               display.isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
    if (!display.isEmpty()) {
        env.insert(QStringLiteral("DISPLAY"), display);
        // Its bytes only reach the display, not the descriptors that shared
        // memory images come with.
        env.insert(QStringLiteral("QT_XCB_NO_MITSHM"), QStringLiteral("1"));
    }
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    kaview.setProcessEnvironment(env);
    kaview.start(QStringLiteral(KAVIEW_PATH), QStringList());
    return kaview.waitForStarted(10000) ? QString() : kaview.errorString();
}

void tst_KaViewStartup::terminate(QProcess &kaview)
{
    // The handler comes first thing in main(), which a loaded machine may
    // take a while to reach.
    QTRY_VERIFY_WITH_TIMEOUT(kaview.state() != QProcess::Running
                                     || catchesSigterm(kaview.processId()),
                             PeerWait::tryMs());
    QCOMPARE(kaview.state(), QProcess::Running);
    ::kill(pid_t(kaview.processId()), SIGTERM);
    QVERIFY2(kaview.waitForFinished(60000), "kaview did not shut down after SIGTERM");
    QCOMPARE(kaview.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kaview.exitCode(), 0);
}

void tst_KaViewStartup::startsAndShutsDownCleanly()
{
    QTemporaryDir home;
    QProcess kaview;
    kaview.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString why = start(kaview, home);
    QVERIFY2(why.isEmpty(), qPrintable(why));

    // Still running a while after its main() began means the window came up
    // without a crash; however long a loaded machine takes to get there.
    QTRY_VERIFY_WITH_TIMEOUT(kaview.state() != QProcess::Running
                                     || catchesSigterm(kaview.processId()),
                             PeerWait::tryMs());
    QVERIFY(!kaview.waitForFinished(1500));
    QCOMPARE(kaview.state(), QProcess::Running);
    terminate(kaview);
}

// Modules found on the network are made into devices at once, chosen or
// not; they live to the program's very end, and the end stays clean.
void tst_KaViewStartup::shutsDownCleanlyWithModulesFound()
{
    KaViewProgram::SimulatedModule module(QStringLiteral("nola"), QStringLiteral("ACIN"),
                                          QStringLiteral("000789"), 1502);
    QVERIFY(module.start());
    QTemporaryDir home;
    QProcess kaview;
    const QString why = start(kaview, home);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QByteArray output;
    const QDeadlineTimer until = PeerWait::deadline();
    while (!output.contains("new device") && !until.hasExpired()
           && kaview.state() == QProcess::Running) {
        kaview.waitForReadyRead(200);
        output += kaview.readAllStandardError();
    }
    QVERIFY2(output.contains("new device"), output.constData());
    terminate(kaview);
}

// A session closed in the program's first moments, while it waits for its
// display to answer: the signal waits for the event loop, and the end is the
// program's own.
void tst_KaViewStartup::terminationWhileStartingEndsCleanly()
{
    KaViewProgram::VirtualDisplay display;
    QVERIFY(display.launch());
    DisplayGate gate(display);
    QVERIFY(gate.listen());
    QTemporaryDir home;
    QProcess kaview;
    // What it prints tells a failure; the pipe is read as the events run.
    kaview.setProcessChannelMode(QProcess::MergedChannels);
    const QString why = start(kaview, home, gate.displayName());
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QByteArray printed;
    const auto report = [&] {
        printed += kaview.readAll();
        QString state;
        if (kaview.state() != QProcess::NotRunning)
            state = QStringLiteral("is still running");
        else if (kaview.exitStatus() == QProcess::CrashExit)
            state = QStringLiteral("was ended by a signal");
        else
            state = QStringLiteral("exited with code %1").arg(kaview.exitCode());
        return QStringLiteral("kaview %1; it printed: [%2]; %3")
                .arg(state, PeerWait::tail(printed), gate.report());
    };
    QVERIFY2(
            QTest::qWaitFor([&] { return gate.isHolding() || kaview.state() != QProcess::Running; },
                            PeerWait::remainingMs()),
            qPrintable(QStringLiteral("kaview did not reach its display: ") + report()));
    QVERIFY2(kaview.state() == QProcess::Running, qPrintable(report()));

    const qint64 pid = kaview.processId();
    ::kill(pid_t(pid), SIGTERM);
    QVERIFY2(QTest::qWaitFor([&] { return !isPending(pid, SIGTERM); }, PeerWait::remainingMs()),
             qPrintable(QStringLiteral("SIGTERM stayed pending: ") + report()));
    gate.open();
    // The gate passes the display's traffic in this thread's event loop.
    // Its start and its shut-down, which gives up on a thread after seconds,
    // take a fraction of the test's time even on a loaded machine: half of
    // what is left tells a hang long before the test would be ended.
    if (!QTest::qWaitFor([&] { return kaview.state() == QProcess::NotRunning; },
                         PeerWait::remainingMs() / 2)) {
        const QString stuck = describeStuck(pid, 5000);
        QFAIL(qPrintable(QStringLiteral("kaview did not end after SIGTERM and the display's "
                                        "answer: ")
                         + report() + QStringLiteral("; ") + stuck));
    }
    QVERIFY2(kaview.exitStatus() == QProcess::NormalExit && kaview.exitCode() == 0,
             qPrintable(report()));
}

// On a machine without a display: one line that says what is missing and
// where to get one, and a plain exit, not Qt's abort.
void tst_KaViewStartup::withoutDisplaySaysSoAndEnds()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    QProcess kaview;
    kaview.setProcessEnvironment(env);
    kaview.start(QStringLiteral(KAVIEW_PATH), QStringList());
    QVERIFY2(kaview.waitForFinished(60000), "kaview did not end");
    QCOMPARE(kaview.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kaview.exitCode(), 1);
    const QList<QByteArray> lines = kaview.readAllStandardError().trimmed().split('\n');
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains("display") && lines.first().contains("tools/demo"),
             lines.first().constData());
    QVERIFY(kaview.readAllStandardOutput().isEmpty());
    // Nothing was written: the program did not start.
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("config"))));
}

QTEST_GUILESS_MAIN(tst_KaViewStartup)
#include "tst_kaviewstartup.moc"
