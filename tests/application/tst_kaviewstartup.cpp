#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// Starts the real program offscreen, with a private settings folder, and
// closes it the way a desktop session does.
class tst_KaViewStartup : public QObject
{
    Q_OBJECT

private slots:
    void startsAndShutsDownCleanly();
};

void tst_KaViewStartup::startsAndShutsDownCleanly()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));

    QProcess kaview;
    kaview.setProcessEnvironment(env);
    kaview.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kaview.start(QStringLiteral(KAVIEW_PATH), QStringList());
    QVERIFY2(kaview.waitForStarted(10000), qPrintable(kaview.errorString()));

    // Still running after a while means the window came up without a crash.
    QVERIFY(!kaview.waitForFinished(1500));
    QCOMPARE(kaview.state(), QProcess::Running);

    ::kill(pid_t(kaview.processId()), SIGTERM);
    QVERIFY2(kaview.waitForFinished(20000), "kaview did not shut down after SIGTERM");
    QCOMPARE(kaview.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kaview.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_KaViewStartup)
#include "tst_kaviewstartup.moc"
