// The selection dialog over the real discovery: python3-zeroconf announces
// modules in the peer namespace while the dialog is open.
#include "application/netautodiscoverydevswidget.h"
#include "application/netautodiscoverymodel.h"
#include "application/openconnectiondialog.h"
#include "measurement/discovery/netautodiscoveryserver.h"
#include "measurement/discovery/netautodiscoveryserverlist.h"
#include "measurement/discovery/nolanetautodiscoveryservicetype.h"
#include "measurement/discovery/tessalnetautodiscoveryservicetype.h"

#include "tests/netns/netnsguard.h"
#include "tests/netns/netnspeer.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace TkMeas;

namespace {

// Builds the TXT properties the peer announces; only serial, name, devtype_id and system_id vary
// between calls, and name fills both devname and modtype.
QJsonObject txt(const QString &serial, const QString &name, int devTypeId, int systemId)
{
    return {{"serial", serial},
            {"devname", name},
            {"modtype", name},
            {"fwver", "0.0.12"},
            {"clk_id", "0011223344556677"},
            {"devtype_id", devTypeId},
            {"devmod_id", 0},
            {"brdtype_id", 0},
            {"devrev", 4},
            {"system_id", systemId}};
}

// Reads a model cell as display text. This test expects column 1 to hold the service name, 2
// devname, 3 serial, 4 the resolved address and 6 the local interface.
QString cell(const NetAutodiscoveryModel *model, int row, int column)
{
    return model->data(model->index(row, column), Qt::DisplayRole).toString();
}

} // namespace

class tst_OpenConnectionDialogLive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void tableFollowsTheNetwork();

private:
    // Temporary home for QSettings, so settings touched during the test go to a throwaway
    // directory.
    QTemporaryDir m_home;
    QThread m_discovery;
    QSharedPointer<NetAutodiscoveryServer> m_server;
    // Zeroconf peer in the other namespace; the test registers, updates and unregisters services
    // through command().
    NetnsPeer::Zeroconf m_peer;
};

void tst_OpenConnectionDialogLive::initTestCase()
{
    KA_REQUIRE_NETNS();
    QVERIFY(m_home.isValid());
    // setPath only affects the INI format, so the default format is switched too; QSettings built
    // with default arguments then resolve to m_home.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());

    m_server.reset(new NetAutodiscoveryServer);
    m_server->addServiceType(TessalNetAutodiscoveryServiceType::instance());
    m_server->addServiceType(NolaNetAutodiscoveryServiceType::instance());
    NetAutodiscoveryServerList::instance()->addServer(m_server);
    // Once m_discovery runs, the server's queued work is handled on that thread rather than the
    // GUI thread.
    m_server->moveToThread(&m_discovery);
    m_discovery.start(QThread::LowPriority);
    QVERIFY2(m_peer.start(), qPrintable(m_peer.error()));
}

void tst_OpenConnectionDialogLive::cleanupTestCase()
{
    if (m_server) {
        NetAutodiscoveryServerList::instance()->stop();
        // moveToThread has to be called from the object's current thread, so it runs inside the
        // discovery thread. The blocking call waits until the move is done, which needs the thread
        // still running, so it comes before quit().
        QMetaObject::invokeMethod(
                m_server.data(),
                [this] { m_server->moveToThread(QCoreApplication::instance()->thread()); },
                Qt::BlockingQueuedConnection);
    }
    m_discovery.quit();
    m_discovery.wait(5000);
}

void tst_OpenConnectionDialogLive::tableFollowsTheNetwork()
{
    const QString tessal = QStringLiteral("Tessal-ACIN 000123");
    const QString nola = QStringLiteral("NOLA PXIN 000456");
    QVERIFY(m_peer.command({{"op", "register"},
                            {"type", "_orbeta-tessal-mb._tcp"},
                            {"name", tessal},
                            {"host", "tessal-000123.local."},
                            {"port", 1502},
                            {"txt", txt("000123", "Tessal-ACIN", 2, 0)}}));
    // Waits until discovery knows the Tessal record before the dialog opens, so the dialog's
    // restart has a record to drop.
    QTRY_COMPARE_WITH_TIMEOUT(NetAutodiscoveryServerList::instance()->records().size(), 1, 20000);

    // The dialog restarts browsing: the records go and come back.
    int removed = 0;
    // Counts removals while the dialog restarts browsing; the connection is dropped after the
    // first so later unregistrations are not counted.
    const QMetaObject::Connection counting = connect(
            m_server.data(), &NetAutodiscoveryServer::recordRemoved, this, [&] { ++removed; });
    OpenConnectionDialog dialog;
    dialog.show();
    const NetAutodiscoveryModel *model = dialog.devsWidget()->model();
    QPushButton *ok = dialog.buttonBox()->button(QDialogButtonBox::Ok);
    QTRY_COMPARE_WITH_TIMEOUT(removed, 1, 5000);
    disconnect(counting);
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 1, 20000);
    QCOMPARE(cell(model, 0, 1), tessal);
    QCOMPARE(cell(model, 0, 2), QStringLiteral("Tessal-ACIN"));
    // The address is retried separately because it can arrive after the row already exists.
    QTRY_COMPARE_WITH_TIMEOUT(cell(model, 0, 4), QStringLiteral("198.18.0.2"), 10000);
    QCOMPARE(cell(model, 0, 6), QStringLiteral("veth0 (198.18.0.1)"));
    // Nothing is ticked yet, so Ok stays disabled.
    QVERIFY(!ok->isEnabled());

    // One that appears while the dialog is open goes to the end.
    QVERIFY(m_peer.command({{"op", "register"},
                            {"type", "_vm-nola-mb._tcp"},
                            {"name", nola},
                            {"host", "nola-000456.local."},
                            {"port", 1504},
                            {"txt", txt("000456", "NOLA PXIN", 4, 1)}}));
    // The NOLA service shows up as row 1, after the existing Tessal row.
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 2, 20000);
    QCOMPARE(cell(model, 1, 1), nola);
    QCOMPARE(cell(model, 1, 3), QStringLiteral("000456"));

    // A new TXT record changes the row in place.
    QJsonObject changed = txt("000457", "NOLA PXIN", 4, 1);
    // Only the serial changes (000456 to 000457); the row keeps its place and the row count stays
    // 2.
    QVERIFY(m_peer.command({{"op", "update"}, {"name", nola}, {"txt", changed}}));
    QTRY_COMPARE_WITH_TIMEOUT(cell(model, 1, 3), QStringLiteral("000457"), 20000);

    // Ticked and then gone: the row leaves at the goodbye, and Ok with it.
    dialog.devsWidget()->selectAll();
    // selectAll ticks both rows, which enables Ok.
    QVERIFY(ok->isEnabled());
    QVERIFY(m_peer.command({{"op", "unregister"}, {"name", tessal}}));
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 1, 10000);
    QCOMPARE(cell(model, 0, 1), nola);
    // Ok stays enabled because the remaining NOLA row is still ticked.
    QVERIFY(ok->isEnabled());
    QVERIFY(m_peer.command({{"op", "unregister"}, {"name", nola}}));
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 0, 10000);
    // With no rows left nothing is ticked, so Ok turns off again.
    QVERIFY(!ok->isEnabled());
}

QTEST_MAIN(tst_OpenConnectionDialogLive)
#include "tst_openconnectiondialoglive.moc"
