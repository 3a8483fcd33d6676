// Feeds one module reply to every decoder of module blocks and mailbox
// responses: none may read outside the bytes or loop on counts.
#include "measurement/module/kamoduleifacesettings.h"
#include "measurement/module/kamodulembblocks.h"
#include "measurement/module/kamodulembmailbox.h"

#include <cstddef>
#include <cstdint>

using namespace TkMeas;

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
    return 0;
}
