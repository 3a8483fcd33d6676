// Traffic and memory of the discovery server on a busy link: module services
// of both families among many services of foreign types, announced by
// python3-zeroconf in the peer namespace. Run it through the namespace
// harness only:
//   tests/netns/netns-run build/bin/bench_discoverybusylink [modules per family]
//       [foreign services] [window seconds] [modules' SRV and address TTL seconds]
#include "tests/measurement/discovery/busylink.h"
#include "tests/netns/netnsguard.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString refusal = NetnsGuard::refusal();
    if (!refusal.isEmpty()) {
        std::fprintf(stderr, "bench_discoverybusylink: %s\n", qPrintable(refusal));
        return 2;
    }
    BusyLink::Options options;
    options.endOnRemoval = false;
    const QStringList args = app.arguments();
    if (args.size() > 1)
        options.modulesPerFamily = args.at(1).toInt();
    if (args.size() > 2)
        options.foreign = args.at(2).toInt();
    if (args.size() > 3)
        options.windowS = args.at(3).toInt();
    if (args.size() > 4)
        options.moduleHostTtlS = args.at(4).toInt();

    BusyLink::Scenario link(options);
    const QString failed = link.start();
    if (!failed.isEmpty()) {
        std::fprintf(stderr, "bench_discoverybusylink: %s\n", qPrintable(failed));
        return 1;
    }
    // The registrations' flood: what it cost the discovery thread, per
    // datagram the peers sent, until the link was at rest.
    const qint64 droppedBefore = link.droppedBefore;
    const bool quiet = link.waitForQuietLink();
    const qint64 quietUs = BusyLink::nowUs();
    const double setupCpuMs = link.discoveryCpuMs();
    const qint64 droppedSetup = BusyLink::receiveBufferErrors() - droppedBefore;
    const int setupDatagrams = BusyLink::peerDatagrams(link.captured(), link.startedUs, quietUs);
    const bool found = link.waitForModules(60000);
    link.watch();
    const double watchCpuMs = link.discoveryCpuMs() - setupCpuMs;
    const double setupS = (quietUs - link.startedUs) / 1e6;
    const double watchS = (link.windowToUs - quietUs) / 1e6;
    const BusyLink::Figures figures = link.figures();
    std::printf("%d modules of both families among %d foreign services\n", link.moduleCount(),
                options.foreign);
    std::printf("found %d distinct modules in %d additions%s; removed while announced: %d; "
                "listed at the end: %d\n",
                link.distinctAppended(), int(link.appended.size()), found ? "" : " (NOT ALL)",
                int(link.removed.size()), link.listedAtEnd);
    std::printf("%s\n", qPrintable(figures.text()));
    std::printf("resident size: %lld kB before, %lld kB after\n", link.residentBefore,
                link.residentAfter);
    std::printf("set-up until the link was at rest%s: %.1f s, %d datagrams from the peers "
                "(%.0f/s); discovery thread %.0f ms of processor time, %.1f us per datagram, "
                "%.0f %% of one core; dropped at our sockets: %lld\n",
                quiet ? "" : " (NOT AT REST)", setupS, setupDatagrams, setupDatagrams / setupS,
                setupCpuMs, setupDatagrams > 0 ? setupCpuMs * 1e3 / setupDatagrams : 0.0,
                setupS > 0 ? setupCpuMs / 10 / setupS : 0.0, droppedSetup);
    std::printf("after it: %.1f s, discovery thread %.0f ms of processor time, %.1f %% of one "
                "core; dropped at our sockets in all: %lld\n",
                watchS, watchCpuMs, watchS > 0 ? watchCpuMs / 10 / watchS : 0.0, link.dropped());
    return 0;
}
