// kamodule-sim: a Modbus TCP peer that behaves like a Tessal or NOLA module.
#include "tools/kamodule-sim/kasimmodule.h"
#include "tools/kamodule-sim/kasimserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <csignal>

namespace {

// Set only around run(), so a signal that arrives before the server is listening or after run()
// has returned finds null and does nothing.
KaSimServer *runningServer = nullptr;

// Installed for SIGINT and SIGTERM. It only calls stop(), which sets an atomic flag, so run() sees
// the flag, returns normally, and main still exits with status 0.
void onSignal(int)
{
    if (runningServer)
        runningServer->stop();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kamodule-sim"));
    QTextStream err(stderr);
    QTextStream out(stdout);

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
            "Simulated vibration-monitoring module on Modbus TCP.\n"
            "Control lines (also accepted by --fault): livebit stop|run, drop, drop-next,\n"
            "delay MS, wrong-seq on|off, status-error CODE, status-invalid N, mb-exception CODE,\n"
            "data-len N, chunk-short on|off, config-size N, size-len N, no-config on|off,\n"
            "iface-len N, wf-count N, meas-count N, wf-samples N, wf-info-fail N,\n"
            "wf-refuse N CODE, config-id N, diag CODE, state, clear, quit.\n"
            "Numbers may be written 0x...; -1 or 0 turns a fault off."));
    p.addHelpOption();
    const QCommandLineOption host({"H", "host"},
                                  "Address to listen on (loopback or 198.18.0.0/24).", "addr",
                                  "127.0.0.1");
    const QCommandLineOption port({"p", "port"}, "Modbus TCP port (0: any free one).", "port",
                                  "1502");
    const QCommandLineOption control({"c", "control-port"},
                                     "Control port on the same address (0: any free one).", "port");
    const QCommandLineOption family("family", "tessal or nola.", "name", "tessal");
    const QCommandLineOption kind("kind", "ACIN, PXIN, OUTK or HUBX.", "kind", "ACIN");
    const QCommandLineOption fw("fw", "Firmware version: 0.0.9, 0.0.10 or 0.0.13.", "version",
                                "0.0.13");
    const QCommandLineOption serial("serial", "Serial number.", "text", "SIM000001");
    const QCommandLineOption clockId("clock-id", "Clock identity, 16 hexadecimal digits.", "hex",
                                     "0011223344556677");
    const QCommandLineOption name("name", "Instance name in the interface settings.", "text",
                                  "kamodule-sim");
    const QCommandLineOption configId("config-id", "Initial configuration id.", "n", "1");
    const QCommandLineOption wfFreq("wf-freq", "Waveform sine frequency, Hz.", "hz", "1000");
    const QCommandLineOption wfAmp("wf-amplitude", "Waveform amplitude, V.", "v", "1");
    const QCommandLineOption wfDc("wf-dc", "Waveform DC level, V.", "v", "0");
    const QCommandLineOption wfNoise("wf-noise", "Waveform noise, V rms.", "v", "0");
    const QCommandLineOption wfPhase("wf-phase", "Waveform phase at sample 0, degrees.", "deg",
                                     "0");
    const QCommandLineOption wfSamples(
            "wf-samples", "Samples per channel of the waveform recorded at start.", "n", "4096");
    const QCommandLineOption fault("fault", "A control line applied at start (repeatable).",
                                   "line");
    // Every option must be added before process(), which handles --help itself and ends the
    // program on an unknown option.
    for (const auto &o : {host, port, control, family, kind, fw, serial, clockId, name, configId,
                          wfFreq, wfAmp, wfDc, wfNoise, wfPhase, wfSamples, fault})
        p.addOption(o);
    p.process(app);

    KaSimModuleOptions opts;
    opts.family = p.value(family);
    // Kind is upper-cased so "acin" is accepted, while family is passed on exactly as typed.
    opts.kind = p.value(kind).toUpper();
    opts.fwVer = p.value(fw);
    opts.serial = p.value(serial);
    // The default of 16 hex digits gives 8 bytes; the size check below rejects any other decoded
    // length.
    opts.clockId = QByteArray::fromHex(p.value(clockId).toLatin1());
    opts.instanceName = p.value(name);
    // toUInt gives 0 for text that is not a number, and the cast keeps only the low 16 bits, so
    // 65537 becomes 1.
    opts.configId = quint16(p.value(configId).toUInt());
    opts.wfFreq = p.value(wfFreq).toDouble();
    opts.wfAmplitude = p.value(wfAmp).toDouble();
    opts.wfDc = p.value(wfDc).toDouble();
    opts.wfNoise = p.value(wfNoise).toDouble();
    opts.wfPhaseDeg = p.value(wfPhase).toDouble();
    // Limited to 1..1048576 samples; a value that does not parse reads as 0 and is raised to 1.
    opts.wfSamples = qBound(1u, p.value(wfSamples).toUInt(), 1u << 20);

    KaSimModule::Hardware hw;
    // hardwareFor also fills hw, whose adcFreq bounds the waveform frequency checked below.
    if (!KaSimModule::hardwareFor(opts.family, opts.kind, &hw)) {
        err << "kamodule-sim: unknown family or kind: " << opts.family << " " << opts.kind << "\n";
        return 2;
    }
    if (opts.clockId.size() != 8) {
        err << "kamodule-sim: the clock identity needs 16 hexadecimal digits\n";
        return 2;
    }
    // An adcFreq of zero or less skips the upper bound. With an adcFreq of 25600, for example, the
    // frequency must stay below 12800.
    if (opts.wfFreq <= 0 || (hw.adcFreq > 0 && opts.wfFreq >= hw.adcFreq / 2)) {
        err << "kamodule-sim: the waveform frequency must lie between 0 and half the sample rate\n";
        return 2;
    }

    KaSimModule module(opts);
    KaSimServer server(module);
    // Faults are applied before listening, so the first client already sees them. Any reply that
    // does not start with "ok" ends the program with status 2, the same code used for bad
    // arguments; a listen failure returns 1.
    for (const QString &line : p.values(fault)) {
        const QString reply = server.control(line);
        if (!reply.startsWith(QLatin1String("ok"))) {
            err << "kamodule-sim: --fault " << line << ": " << reply << "\n";
            return 2;
        }
    }
    QString error;
    // Without the option the value is -1, which means no control socket; an explicit 0 asks for
    // any free port.
    const int controlPort = p.isSet(control) ? p.value(control).toInt() : -1;
    if (!server.listen(p.value(host), p.value(port).toInt(), controlPort, &error)) {
        err << "kamodule-sim: " << error << "\n";
        return 1;
    }
    // Tests read this line to learn the ports.
    out << "kamodule-sim listening " << p.value(host) << " port " << server.port() << " control "
        << server.controlPort() << Qt::endl;

    // Set only after listen succeeded and before the handlers are installed, so a handler always
    // finds a listening server.
    runningServer = &server;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    server.run();
    // Cleared before the server is destroyed at the end of main, so a late signal cannot reach a
    // dead object.
    runningServer = nullptr;
    return 0;
}
