#include "simulatedmodule.h"
#include "virtualdisplay.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// A display on loopback in front of a real one that lets no client through
// until opened: a program connecting to it is held inside the making of its
// application object, its window still far off.
class DisplayGate : public QObject
{
public:
    explicit DisplayGate(QString serverPath)
        : m_serverPath(std::move(serverPath))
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
        auto *server = new QLocalSocket(this);
        const auto up = [client, server] {
            if (server->state() == QLocalSocket::ConnectedState)
                server->write(client->readAll());
        };
        connect(client, &QTcpSocket::readyRead, server, up);
        connect(server, &QLocalSocket::connected, server, up);
        connect(server, &QLocalSocket::readyRead, client,
                [client, server] { client->write(server->readAll()); });
        connect(client, &QTcpSocket::disconnected, server, &QLocalSocket::disconnectFromServer);
        connect(server, &QLocalSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        server->connectToServer(m_serverPath);
    }

    const QString m_serverPath;
    QTcpServer m_listener;
    QList<QTcpSocket *> m_clients;
    int m_number = -1;
    bool m_open = false;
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
    DisplayGate gate(display.socketPath());
    QVERIFY(gate.listen());
    QTemporaryDir home;
    QProcess kaview;
    kaview.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString why = start(kaview, home, gate.displayName());
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(gate.isHolding() || kaview.state() != QProcess::Running, 60000);
    QCOMPARE(kaview.state(), QProcess::Running);

    const qint64 pid = kaview.processId();
    ::kill(pid_t(pid), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(!isPending(pid, SIGTERM), 10000);
    gate.open();
    // The gate passes the display's traffic in this thread's event loop.
    QTRY_VERIFY_WITH_TIMEOUT(kaview.state() == QProcess::NotRunning, 60000);
    QCOMPARE(kaview.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kaview.exitCode(), 0);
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
