#include "tests/measurement/module/kasimfixture.h"

#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kadinconfig.h"
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/config/kadoutconfig.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/discovery/nolanetautodiscoveryrecordinfo.h"
#include "measurement/module/kamodule.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamoduletypeinfo.h"

#include <QAtomicInt>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace TkMeas;

namespace {

// Counts Qt's warnings about a parent in another thread, from any thread.
QAtomicInt crossThreadWarnings;
QtMessageHandler previousHandler = nullptr;

void countingHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (msg.contains(QLatin1String("different thread")))
        crossThreadWarnings.ref();
    previousHandler(type, context, msg);
}

// The first flaw of a configuration tree, or an empty text: an object that
// lives in a thread other than expected, or an item that has no parent in the
// tree (nothing would delete it).
QString treeFault(const KaModuleConfig &config, const QThread *expected)
{
    const KaConfig *root = config.rootConfig();
    if (config.thread() != expected || root->thread() != expected)
        return QStringLiteral("the tree's root lives in another thread");
    for (const QObject *object : root->findChildren<QObject *>()) {
        if (object->thread() != expected)
            return QStringLiteral("a %1 lives in another thread")
                    .arg(QString::fromLatin1(object->metaObject()->className()));
    }
    QList<const DeviceConfigItem *> pending{root};
    while (!pending.isEmpty()) {
        const DeviceConfigItem *item = pending.takeLast();
        for (const DeviceConfigItem *sub : item->subItems()) {
            const QObject *ancestor = sub->parent();
            while (ancestor && ancestor != root)
                ancestor = ancestor->parent();
            if (!ancestor)
                return QStringLiteral("a %1 has no parent in the tree")
                        .arg(QString::fromLatin1(sub->metaObject()->className()));
            if (sub->thread() != expected)
                return QStringLiteral("a %1 lives in another thread")
                        .arg(QString::fromLatin1(sub->metaObject()->className()));
            pending.append(sub);
        }
    }
    return QString();
}

// Lists sized as the module type says.
QString sizeFault(const KaModuleConfig &config, const KaModuleTypeInfo &type)
{
    const KaConfig *root = config.rootConfig();
    const KaDoutConfig *dout = root->doutConfig();
    if (root->acqConfig()->channels().size() != type.acqChannelsCount()
        || root->dinConfig()->channels().size() != type.dinCount()
        || dout->channels(&KaDoutChannelTypes::relayHP()).size() != type.doutHpCount()
        || dout->channels(&KaDoutChannelTypes::relayLP()).size() != type.doutLpCount())
        return QStringLiteral("lists not sized by the module type");
    return QString();
}

} // namespace

// A module opened in a worker thread, as the device monitor opens modules in
// its pool: the configuration trees it gives stay whole and in one thread.
class tst_KaModuleThreads : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openInWorkerGrowsTreeInModuleThread_data();
    void openInWorkerGrowsTreeInModuleThread();
    void readConfigInWorkerGivesWholeTree();

private:
    NolaNetAutodiscoveryRecordInfo simRecord() const;

    std::unique_ptr<KaSimFixture> m_sim;
};

void tst_KaModuleThreads::init()
{
    crossThreadWarnings.storeRelaxed(0);
    previousHandler = qInstallMessageHandler(countingHandler);
}

void tst_KaModuleThreads::cleanup()
{
    m_sim.reset();
    qInstallMessageHandler(previousHandler);
}

NolaNetAutodiscoveryRecordInfo tst_KaModuleThreads::simRecord() const
{
    NolaNetAutodiscoveryRecordInfo record;
    record.instanceName = QStringLiteral("vm-nola-1");
    record.serial = QStringLiteral("1001");
    record.hostAddress = QHostAddress(QStringLiteral("127.0.0.1"));
    record.port = quint16(m_sim->port());
    return record;
}

void tst_KaModuleThreads::openInWorkerGrowsTreeInModuleThread_data()
{
    QTest::addColumn<QString>("kind");
    // Kinds with acquisition channels, relays and discrete inputs.
    for (const char *kind : {"ACIN", "PXIN", "OUTK", "HUBX"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void tst_KaModuleThreads::openInWorkerGrowsTreeInModuleThread()
{
    QFETCH(QString, kind);
    KaSimModuleOptions opts;
    opts.kind = kind;
    m_sim.reset(new KaSimFixture(opts));
    QVERIFY(m_sim->isListening());

    // The module and its configuration live in this thread; the open that
    // teaches the tree the module's type runs in another.
    KaModule module(simRecord());
    TkError err;
    std::unique_ptr<QThread> worker(QThread::create([&] { module.open(err); }));
    worker->start();
    QVERIFY(worker->wait(30000));
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QVERIFY(module.isOpened());

    const auto *config = qobject_cast<const KaModuleConfig *>(module.config().data());
    QVERIFY(config);
    const KaModuleTypeInfo *type = module.moduleInfo()->moduleType();
    QVERIFY(type);
    QCOMPARE(sizeFault(*config, *type), QString());
    QCOMPARE(treeFault(*config, module.thread()), QString());
    QCOMPARE(crossThreadWarnings.loadRelaxed(), 0);
}

void tst_KaModuleThreads::readConfigInWorkerGivesWholeTree()
{
    m_sim.reset(new KaSimFixture);
    QVERIFY(m_sim->isListening());
    KaModule module(simRecord());
    TkError err;
    module.open(err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));

    // Read, checked and dropped in the reading thread, which owns the tree.
    QString fault = QStringLiteral("not read");
    std::unique_ptr<QThread> worker(QThread::create([&] {
        std::unique_ptr<KaModuleConfig> config(module.readConfig(err));
        if (!config)
            return;
        fault = sizeFault(*config, *module.moduleInfo()->moduleType());
        if (fault.isEmpty())
            fault = treeFault(*config, QThread::currentThread());
    }));
    worker->start();
    QVERIFY(worker->wait(30000));
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QCOMPARE(fault, QString());
    QCOMPARE(crossThreadWarnings.loadRelaxed(), 0);
}

QTEST_GUILESS_MAIN(tst_KaModuleThreads)
#include "tst_kamodulethreads.moc"
