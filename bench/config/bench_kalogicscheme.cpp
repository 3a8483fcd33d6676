// Decoding an event record with a large logic scheme, replacing that scheme by
// a one-element one (the old elements leave the tree, the reference registry
// and, with the deferred deletions, memory), and destroying a configuration
// that holds it, at growing element counts: time per element should stay flat.
#include "measurement/config/kaconfigrecorddecoder.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/core/tkerror.h"
#include "measurement/module/kamoduletypeinfo.h"
#include "tools/kamodule-sim/kasimconfigrecords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <cstdio>
#include <memory>

using namespace TkMeas;
using namespace KaSimCfg;

namespace {

// Postfix elements of a balanced AND tree over leaves conditions.
void balanced(QList<LogicElem> &out, int leaves)
{
    const MeasRef ref{Ref::valid(), 0, 0, 1};
    if (leaves == 1) {
        out << LogicElem::cond(2, ref);
        return;
    }
    balanced(out, leaves / 2);
    balanced(out, leaves - leaves / 2);
    out << LogicElem::andGate();
}

// A scheme of that many elements: a balanced tree (shallow), or a chain of
// gates each over the previous one (as deep as the element count allows).
QByteArray eventRecord(int elements, bool deep)
{
    const MeasRef ref{Ref::valid(), 0, 0, 1};
    QList<LogicElem> elems;
    if (deep) {
        elems << LogicElem::cond(1, ref);
        while (elems.size() + 2 <= elements)
            elems << LogicElem::cond(2, ref) << LogicElem::andGate();
    } else {
        balanced(elems, (elements + 1) / 2);
    }
    if (elems.size() < elements)
        elems << LogicElem::notGate();
    return Records().event({3, true, elems}).end().data();
}

std::unique_ptr<KaModuleConfig> newConfig()
{
    auto cfg = std::make_unique<KaModuleConfig>();
    cfg->setDevTypeInfo(KaModuleTypeInfo::fromHwIds(2, 1, 1, 1, 0));
    return cfg;
}

double nsPerElement(qint64 ns, int elements)
{
    return double(ns) / elements;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray small = eventRecord(1, false);
    std::printf("%-9s %8s %14s %14s %14s\n", "scheme", "elements", "decode ns/el", "replace ns/el",
                "destroy ns/el");
    for (bool deep : {false, true}) {
        for (int elements : {1000, 2000, 4000, 8190}) {
            const QByteArray big = eventRecord(elements, deep);
            constexpr int rounds = 5;
            qint64 decodeNs = 0, replaceNs = 0, destroyNs = 0;
            for (int r = 0; r < rounds; ++r) {
                auto cfg = newConfig();
                TkError err;
                QElapsedTimer t;
                t.start();
                KaConfigRecordDecoder::parse(big, cfg.get(), err);
                decodeNs += t.nsecsElapsed();
                if (!err.isSuccess()) {
                    std::printf("%-9s %8d decoding failed: %s\n", deep ? "deep" : "balanced",
                                elements, qPrintable(err.text()));
                    break;
                }
                t.start();
                KaConfigRecordDecoder::parse(small, cfg.get(), err);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                replaceNs += t.nsecsElapsed();

                KaConfigRecordDecoder::parse(big, cfg.get(), err);
                t.start();
                cfg.reset();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                destroyNs += t.nsecsElapsed();
            }
            if (decodeNs == 0 || replaceNs == 0)
                continue;
            std::printf("%-9s %8d %14.0f %14.0f %14.0f\n", deep ? "deep" : "balanced", elements,
                        nsPerElement(decodeNs / rounds, elements),
                        nsPerElement(replaceNs / rounds, elements),
                        nsPerElement(destroyNs / rounds, elements));
        }
    }
    return 0;
}
