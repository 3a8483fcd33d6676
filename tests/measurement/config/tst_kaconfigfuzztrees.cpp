// The decoder fuzz target decodes every input into one reused tree of each
// kind: what an input gives must be what a freshly built tree gives, whatever
// came before it.
#include "kaconfigfuzztrees.h"

#include "measurement/config/kaconfigrecorddecoder.h"
#include "measurement/core/tkerror.h"
#include "tools/kamodule-sim/kasimconfigrecords.h"
#include "tools/kamodule-sim/kasimmodule.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace TkMeas;

class tst_KaConfigFuzzTrees : public QObject
{
    Q_OBJECT
private slots:
    void reusedTreeDecodesAsFresh();
};

namespace {

struct Outcome
{
    TkError err;
    QJsonObject document;
};

Outcome decodeInto(KaModuleConfig &config, const QByteArray &input)
{
    Outcome o;
    KaConfigRecordDecoder::parse(input.mid(1), &config, o.err);
    config.save(o.document);
    return o;
}

} // namespace

// Every seed of the fuzz corpus and the simulator's full configurations, in
// turn and then once more backwards, through the reused trees.
void tst_KaConfigFuzzTrees::reusedTreeDecodesAsFresh()
{
    QList<QByteArray> inputs;
    const QDir corpus(KA_DECODER_CORPUS);
    const QStringList seeds = corpus.entryList(QDir::Files, QDir::Name);
    QVERIFY(seeds.size() >= 10);
    for (const QString &seed : seeds) {
        QFile file(corpus.filePath(seed));
        QVERIFY(file.open(QIODevice::ReadOnly));
        inputs << file.readAll();
    }
    for (const char *kind : {"ACIN", "PXIN"}) {
        KaSimModuleOptions o;
        o.kind = kind;
        const QByteArray records = KaSimModule(o).configData();
        inputs << QByteArray(1, '\0') + records << QByteArray(1, '\1') + records;
    }
    // A channel record that matches the fresh channel announces no change,
    // yet it drops the channel's groups.
    KaSimCfg::Channel unchanged;
    unchanged.enabled = false;
    const QByteArray dropsGroups = KaSimCfg::Records().channel(unchanged).end().data();
    inputs << QByteArray(1, '\0') + dropsGroups << QByteArray(1, '\1') + dropsGroups;
    for (int i = inputs.size() - 1; i >= 0; --i)
        inputs << inputs.at(i);

    KaConfigFuzzTrees trees;
    int decoded = 0;
    for (const QByteArray &input : qAsConst(inputs)) {
        if (input.isEmpty())
            continue;
        const int kind = input.at(0) & 1;
        KaConfigFuzzTrees fresh;
        const Outcome expected = decodeInto(fresh.tree(kind), input);
        const Outcome reused = decodeInto(trees.tree(kind), input);
        QCOMPARE(reused.err, expected.err);
        QVERIFY(reused.document == expected.document);
        decoded += expected.err.isSuccess();
        trees.reset(kind);
        QVERIFY(trees.isFresh(kind));
    }
    // Not only failures: the reset has to undo whole configurations too.
    QVERIFY(decoded >= 4);
}

QTEST_GUILESS_MAIN(tst_KaConfigFuzzTrees)
#include "tst_kaconfigfuzztrees.moc"
