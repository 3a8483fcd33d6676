// Traffic and memory of the discovery server on a busy link: module services
// of both families among many services of foreign types, announced by
// python3-zeroconf in the peer namespace. Run it through the namespace
// harness only:
//   tests/netns/netns-run build/bin/bench_discoverybusylink [modules per family]
//       [foreign services] [window seconds]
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

    BusyLink::Scenario link(options);
    const QString failed = link.start();
    if (!failed.isEmpty()) {
        std::fprintf(stderr, "bench_discoverybusylink: %s\n", qPrintable(failed));
        return 1;
    }
    const bool found = link.waitForModules(60000);
    link.watch();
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
    return 0;
}
