// Feeds one module reply to every decoder of module blocks and mailbox
// responses: none may read outside the bytes or loop on counts. The same
// bytes then drive a streamed channel's sample ring as data changes, losses
// and takes, each take checked against the sample counter.
#include "measurement/core/tkerror.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamoduleifacesettings.h"
#include "measurement/module/kamodulembblocks.h"
#include "measurement/module/kamodulembmailbox.h"
#include "measurement/module/kamoduleopcuachstream.h"
#include "opcua/datavalue.h"

#include <QVector>

#include <cstddef>
#include <cstdint>

using namespace TkMeas;

namespace {

// Sample k taken at 2020-09-13T12:26:40Z + k ms, in 100 ns ticks since 1601.
qint64 sampleTicks(qint64 k)
{
    return 116444736000000000LL + (1600000000000LL + k) * 10000;
}

// byte 0: samples per block - 1 (mod 16), byte 1: blocks - 1 (mod 6), then
// pairs {op, arg}: op % 4 of 0, 1 a data change of 1 + arg % 40 samples
// (op bit 4: the server dropped 1 + op / 32 before it); 2 a lost
// notification of 1 + arg % 8 samples; 3 a take of arg % (ring + 2).
void driveRing(const uint8_t *data, size_t size)
{
    if (size < 2)
        return;
    KaModuleOpcUaChParams p;
    p.freq = p.freqPrecise = 1000;
    p.samplesPerBlock = 1 + data[0] % 16;
    p.blockDurMs = p.samplesPerBlock;
    KaModuleOpcUaChStream ring(p, 1 + data[1] % 6);
    QVector<qint32> out(ring.ringSize());
    qint32 fed = 0; // the next sample's counter
    qint64 next = 0; // the sample after the last delivered
    for (size_t i = 2; i + 1 < size && i < 2 + 2 * 512; i += 2) {
        const uint8_t op = data[i];
        const uint8_t arg = data[i + 1];
        if (op % 4 < 2) {
            const int n = 1 + arg % 40;
            OpcUa::DataValue v;
            if (op & 0x10) {
                fed += 1 + op / 32;
                v.hasStatus = true;
                v.status = OpcUa::StatusCode(0x00000480u);
            }
            QVector<qint32> words(n);
            for (int k = 0; k < n; ++k)
                words[k] = fed + k;
            v.hasValue = true;
            v.value = OpcUa::Variant::fromInt32Array(words);
            v.hasSourceTimestamp = true;
            v.sourceTimestamp = sampleTicks(fed + n - 1);
            ring.onDataChange(v);
            fed += n;
        } else if (op % 4 == 2) {
            fed += 1 + arg % 8;
            ring.onNotificationLoss();
        } else {
            TkError err;
            KaTimeStamp ts;
            const int wanted = arg % (ring.ringSize() + 2);
            const int got = ring.take(out.data(), wanted, &ts, err);
            if (got < 0 || got > wanted)
                __builtin_trap();
            if (got == 0)
                continue;
            bool gap = out[0] != next;
            for (int k = 1; k < got; ++k) {
                if (out[k] <= out[k - 1])
                    __builtin_trap(); // out of order or twice
                gap = gap || out[k] != out[k - 1] + 1;
            }
            next = qint64(out[got - 1]) + 1;
            const bool lost = !err.isSuccess();
            if (lost && (!gap || !(err == KaErrors::streamDataOverflow())))
                __builtin_trap(); // a loss reported where there was none
            if (!lost && gap)
                __builtin_trap(); // a gap went unreported
            if (!lost && !ts.present)
                __builtin_trap();
            if (ts.present
                && ts.seconds * 10000000 + ts.nanoseconds / 100 != sampleTicks(out[got - 1]))
                __builtin_trap(); // a stamp not that of the last sample
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    // A view of the fuzzer's own buffer, not a copy: a read past its end is
    // caught, where a copy's spare capacity and terminating zero would hide it.
    const QByteArray bytes
            = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    const bool at10 = size > 0 && (data[0] & 1);
    const bool at13 = size > 0 && (data[0] & 2);

    KaModuleMbBlocks::Identity identity;
    KaModuleMbBlocks::parseIdentity(bytes, identity);
    KaTimeStamp ts;
    KaModuleMbBlocks::parseTimeStamp(bytes, 0, ts);
    KaModuleMbBlocks::parseTimeStamp(bytes, int(size / 2), ts);
    KaModuleState state;
    KaModuleMbBlocks::parseModuleState(bytes, at10, at13, state);
    KaDoutTypeState dout;
    KaModuleMbBlocks::parseDoutTypeState(bytes, nullptr, dout);
    KaModuleDiagnostic diag;
    KaModuleMbBlocks::parseDiagnostic(bytes, diag);
    KaAcqChannelState ch;
    KaModuleMbBlocks::parseAcqChState(1, bytes, ch);
    KaWfInfo wf;
    KaModuleMbBlocks::parseWfInfo(bytes, at13, wf);
    KaWfChInfo wfch;
    KaModuleMbBlocks::parseWfChInfo(bytes, wfch);
    QVector<int> samples;
    KaModuleMbBlocks::parseWfSamples(bytes, int(size / 4), samples);

    QByteArray response;
    const quint16 cmd = size >= 6 ? quint16(data[4] | data[5] << 8) : 0;
    const quint16 seq = size >= 8 ? quint16(data[6] | data[7] << 8) : 0;
    if (KaModuleMbMailbox::checkResponse(bytes, cmd, seq, response).isSuccess()) {
        if (response.size() > KaModuleMbMailbox::maxResponseData)
            __builtin_trap();
        quint32 cfgSize = 0;
        KaModuleMbMailbox::parseConfigSize(response, cfgSize);
        quint16 wfId = 0;
        KaModuleMbMailbox::parseWfId(response, wfId);
        KaModuleIfaceSettings settings;
        KaModuleMbMailbox::parseIfaceSettings(response, settings);
    }
    KaModuleIfaceSettings settings;
    KaModuleMbMailbox::parseIfaceSettings(bytes, settings);

    driveRing(data, size);
    return 0;
}
