#include "simulatedmodule.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace {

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

private:
    // Starts kaview; empty on success, else why not.
    QString start(QProcess &kaview, const QTemporaryDir &home);
    void terminate(QProcess &kaview);
};

QString tst_KaViewStartup::start(QProcess &kaview, const QTemporaryDir &home)
{
    if (!home.isValid())
        return QStringLiteral("no temporary folder");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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
    QTRY_VERIFY_WITH_TIMEOUT(
            kaview.state() != QProcess::Running || catchesSigterm(kaview.processId()), 60000);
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

    // Still running after a while means the window came up without a crash.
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
    QElapsedTimer clock;
    clock.start();
    while (!output.contains("new device") && clock.elapsed() < 60000
           && kaview.state() == QProcess::Running) {
        kaview.waitForReadyRead(200);
        output += kaview.readAllStandardError();
    }
    QVERIFY2(output.contains("new device"), output.constData());
    terminate(kaview);
}

// A session closed in the program's first moments, while its window is
// still being made: the signal waits for the event loop, and the end is the
// program's own.
void tst_KaViewStartup::terminationWhileStartingEndsCleanly()
{
    QTemporaryDir home;
    QProcess kaview;
    kaview.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString why = start(kaview, home);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // Sent the moment the program can take it, well before its window is up.
    QElapsedTimer clock;
    clock.start();
    while (kaview.state() == QProcess::Running && !catchesSigterm(kaview.processId())
           && clock.elapsed() < 60000) {
        ::usleep(1000);
    }
    terminate(kaview);
}

QTEST_GUILESS_MAIN(tst_KaViewStartup)
#include "tst_kaviewstartup.moc"
