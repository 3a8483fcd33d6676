// Sustained OPC UA stream: four channels at 25.6 kHz from the node-opcua peer,
// received and decoded as the stream task does, next to a node-opcua client
// that subscribes to the same nodes in the same run. Prints for both the
// samples per second, the CPU time per second of stream (per 4 x 25600
// samples received, so a server that lags does not flatter either) and the
// delivery latency (time of delivery less the stamp of the last sample
// delivered; ours: of each frame's last block).
// Usage: bench_opcuastream [seconds]   (default 60)
#include "opcuatestserver.h"

#include "measurement/core/tkerror.h"
#include "measurement/module/kamoduleopcuaconnection.h"
#include "measurement/module/katimestamp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <unistd.h>

using namespace TkMeas;

namespace {

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// User and system time of another process, from /proc.
double cpuSecondsOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // Fields after the command name in parentheses, from field 3 on.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double tick = double(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / tick;
}

qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

qint64 stampNs(const KaTimeStamp &ts)
{
    return (ts.seconds - 11644473600LL) * 1000000000LL + ts.nanoseconds;
}

double percentile(QVector<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[qMin(v.size() - 1, int(p * v.size()))];
}

QString serverDir()
{
    return QDir(qEnvironmentVariable("KA_SOURCE_DIR", QStringLiteral(KA_SOURCE_DIR)))
            .filePath(QStringLiteral("tools/opcua-server"));
}

// Waits (bounded) for a line starting with prefix on the process's output.
QByteArray waitLine(QProcess &p, const QByteArray &prefix, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    QByteArray out;
    while (t.elapsed() < timeoutMs && p.state() == QProcess::Running) {
        p.waitForReadyRead(200);
        out += p.readAllStandardOutput();
        const int at = out.indexOf(prefix);
        const int end = at >= 0 ? out.indexOf('\n', at) : -1;
        if (end > at)
            return out.mid(at, end - at);
    }
    out += p.readAllStandardOutput();
    const int at = out.indexOf(prefix);
    return at >= 0 ? out.mid(at).trimmed() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int seconds = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 60;

    OpcUaTestServer server;
    const QByteArray channel = R"({"enabled":true,"rate":25600,"syncPeriod":25600})";
    if (!server.start("[" + channel + "," + channel + "," + channel + "," + channel + "]")) {
        out << "server did not start: " << server.error() << "\n";
        return 1;
    }
    QProcess peer;
    peer.setWorkingDirectory(serverDir());
    peer.start(QStringLiteral("node"),
               {QStringLiteral("bench-client.js"), QStringLiteral("--port"),
                QString::number(server.port())});
    if (!peer.waitForStarted(10000) || waitLine(peer, "READY", 60000).isEmpty()) {
        out << "node-opcua client did not start: " << peer.readAllStandardError().right(2000)
            << "\n";
        return 1;
    }

    KaModuleOpcUaConnection c;
    TkError err;
    c.connect(QStringLiteral("127.0.0.1"), server.port(), err);
    QList<KaModuleOpcUaChParams> params;
    c.start(0xF, 50, params, err);
    if (!err.isSuccess() || params.size() != 4) {
        out << "stream did not start: " << err.text() << "\n";
        return 1;
    }
    QVector<qint32> buf(params.first().samplesPerBlock);
    qint64 samples = 0;
    // Let the stream settle before measuring.
    for (int round = 0; round < 10 && err.isSuccess(); ++round) {
        for (int i = 0; i < params.size(); ++i) {
            int got = 0;
            c.receive(i, buf.data(), buf.size(), 5000, got, nullptr, err);
        }
    }
    // The server's counter in every sample: ((ch * 1000000 + n) << 4) | mark.
    qint64 next[4] = {-1, -1, -1, -1};
    qint64 jumps = 0;
    QVector<double> latencyMs;
    latencyMs.reserve(seconds * 100);
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuSeconds();
    const double peerCpu0 = cpuSecondsOf(peer.processId());
    ::kill(pid_t(peer.processId()), SIGUSR1);
    while (err.isSuccess() && wall.elapsed() < seconds * 1000) {
        for (int i = 0; i < params.size() && err.isSuccess(); ++i) {
            int got = 0;
            // As the stream task with 50 ms frames: the stamp of the frame's
            // last block only, the one the frame leaves with.
            KaTimeStamp ts;
            const bool last = i == params.size() - 1;
            c.receive(i, buf.data(), buf.size(), 5000, got, last ? &ts : nullptr, err);
            samples += got;
            for (int k = 0; k < got; ++k) {
                const qint64 n = (buf[k] >> 4) - qint64(params[i].channel) * 1000000;
                jumps += next[i] >= 0 && n != next[i] ? 1 : 0;
                next[i] = n + 1;
            }
            if (got > 0 && ts.present)
                latencyMs.append((nowNs() - stampNs(ts)) / 1e6);
        }
    }
    const double elapsed = wall.elapsed() / 1000.0;
    const double cpu = cpuSeconds() - cpu0;
    const double peerCpu = cpuSecondsOf(peer.processId()) - peerCpu0;
    peer.closeWriteChannel();
    const QList<QByteArray> peerLine = waitLine(peer, "SAMPLES", 10000).split(' ');
    peer.waitForFinished(5000);
    c.stop();
    c.disconnect();
    if (!err.isSuccess())
        out << "stream error: " << err.text() << "\n";

    const double nominal = params.size() * params.first().freq;
    const double peerSamples = peerLine.size() >= 5 ? peerLine[1].toDouble() : 0;
    // CPU time per second of stream: per `nominal` samples received.
    const double oursMs = samples > 0 ? cpu * 1000.0 * nominal / double(samples) : 0;
    const double peerMs = peerSamples > 0 ? peerCpu * 1000.0 * nominal / peerSamples : 0;
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    const QByteArray load
            = loadavg.open(QIODevice::ReadOnly) ? loadavg.readAll().trimmed() : QByteArray("?");
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(2);
    out << "channels: " << params.size() << " x " << params.first().freq << " Hz, " << elapsed
        << " s; machine load average " << load << "\n";
    out << "ours:      samples per second " << qRound64(samples / elapsed) << " (nominal "
        << qRound64(nominal) << "), CPU " << oursMs << " ms per s of stream (" << oursMs / 10.0
        << " % of a core), delivery latency median " << percentile(latencyMs, 0.5) << " ms, p99 "
        << percentile(latencyMs, 0.99) << " ms; jumps in the sample counter " << jumps << "\n";
    if (peerLine.size() >= 5) {
        out << "node-opcua: samples per second " << qRound64(peerSamples / elapsed) << ", CPU "
            << peerMs << " ms per s of stream (" << peerMs / 10.0
            << " % of a core), delivery latency median " << peerLine[3].toDouble() << " ms, p99 "
            << peerLine[4].toDouble() << " ms; jumps in the sample counter "
            << peerLine.value(6).toLongLong() << "\n";
    } else {
        out << "node-opcua: no result (" << peerLine.join(' ') << ")\n";
    }
    out << "CPU ratio node-opcua / ours: " << (oursMs > 0 ? peerMs / oursMs : 0.0) << "\n";
    // Both clients' items sample the same server nodes, and the server hands
    // each array to the first sampling after it is due: when it lags behind
    // real time, arrays split between the two clients. Alone there are none.
    out << "(jumps: arrays the other client's sampling took while the server lagged)\n";
    return err.isSuccess() ? 0 : 1;
}
