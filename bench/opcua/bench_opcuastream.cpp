// Sustained OPC UA stream: four channels at 25.6 kHz from the node-opcua peer,
// received and decoded as the stream task does. Prints the samples per second
// and the client's CPU time per second of stream.
// Usage: bench_opcuastream [seconds]   (default 10)
#include "opcuatestserver.h"

#include "measurement/module/kamoduleopcuaconnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <ctime>

using namespace TkMeas;

namespace {

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int seconds = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;

    OpcUaTestServer server;
    const QByteArray channel = R"({"enabled":true,"rate":25600,"syncPeriod":25600})";
    if (!server.start("[" + channel + "," + channel + "," + channel + "," + channel + "]")) {
        out << "server did not start: " << server.error() << "\n";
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
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuSeconds();
    while (err.isSuccess() && wall.elapsed() < seconds * 1000) {
        for (int i = 0; i < params.size() && err.isSuccess(); ++i) {
            int got = 0;
            KaTimeStamp ts;
            c.receive(i, buf.data(), buf.size(), 5000, got, &ts, err);
            samples += got;
        }
    }
    const double elapsed = wall.elapsed() / 1000.0;
    const double cpu = cpuSeconds() - cpu0;
    c.stop();
    c.disconnect();
    if (!err.isSuccess())
        out << "stream error: " << err.text() << "\n";
    out << "channels: " << params.size() << " x " << params.first().freq << " Hz, " << elapsed
        << " s\n";
    out << "samples received and decoded per second: " << qRound64(samples / elapsed)
        << " (nominal " << qRound64(params.size() * params.first().freq) << ")\n";
    out << "client CPU time per second of stream: " << cpu / elapsed * 1000.0 << " ms\n";
    return err.isSuccess() ? 0 : 1;
}
