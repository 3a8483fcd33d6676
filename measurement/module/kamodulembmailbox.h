#pragma once

#include "measurement/core/tkerror.h"

#include <QByteArray>

namespace TkMeas {
struct KaAcqChSetFlagReqData;
struct KaDoutManualChangeReqData;
struct KaDoutResetReqData;
struct KaModuleIfaceSettings;
struct KaWfReqData;

// The command mailbox: a request window written at 0xFE00 and a response
// window read at 0xFE80 in one write-and-read exchange. Pure encoders and
// checks on byte images.
class KaModuleMbMailbox
{
public:
    enum Command : quint16 {
        cmdSetAcqChFlag = 0x0100,
        cmdWfManualRequest = 0x0200,
        cmdDoutReset = 0x0300,
        cmdDoutManualChange = 0x0301,
        cmdConfigSize = 0x1000,
        cmdConfigChunk = 0x1001,
        cmdReadIfaceSettings = 0x1040,
        cmdWriteIfaceSettings = 0x1041,
        cmdApplyIfaceSettings = 0x1042,
        cmdStoreIfaceSettings = 0x1043,
    };
    enum Status : quint16 {
        statusDone = 2,
        statusDeviceError = 3,
    };

    static constexpr quint32 signature = 0x4B41434D;
    static constexpr int requestReg = 0xFE00;
    static constexpr int responseReg = 0xFE80;
    static constexpr int headerSize = 16;
    static constexpr int requestSize = 240;
    static constexpr int maxPayloadSize = requestSize - headerSize;
    static constexpr int responseSize = 236;
    static constexpr int responseRegs = responseSize / 2;
    static constexpr int maxResponseData = responseSize - headerSize;
    static constexpr int ifaceSettingsSize = 88;
    static constexpr int ifaceNameSize = 64;
    static constexpr int wfRequestSize = 48;
    static constexpr int configSizeMinData = 14;
    // A module configuration is a few kilobytes; anything above this is not one.
    static constexpr quint32 maxConfigSize = 1u << 20;

    // The registers a request occupies: header and payload rounded up.
    static int requestRegs(int payloadSize) { return (payloadSize + 17) / 2; }

    // The zeroed 240-byte request image with header and payload; the payload
    // must not exceed maxPayloadSize (a longer one is cut).
    static QByteArray buildRequest(quint16 cmd, quint16 seq, const QByteArray &payload);
    // The response data of a 236-byte response image, or the error it carries.
    static TkError checkResponse(const QByteArray &response, quint16 cmd, quint16 seq,
                                 QByteArray &data);

    static QByteArray setAcqChFlagPayload(const KaAcqChSetFlagReqData &req);
    static QByteArray wfRequestPayload(const KaWfReqData &req);
    static QByteArray doutResetPayload(const KaDoutResetReqData &req);
    static QByteArray doutManualChangePayload(const KaDoutManualChangeReqData &req);
    static QByteArray configChunkPayload(quint32 offset, quint32 count);
    static QByteArray ifaceSettingsBlock(const KaModuleIfaceSettings &settings);

    // The waveform id of a 0x0200 response.
    static TkError parseWfId(const QByteArray &data, quint16 &wfId);
    // The configuration size of a 0x1000 response, checked against maxConfigSize.
    static TkError parseConfigSize(const QByteArray &data, quint32 &size);
    // Fills settings from a 0x1040 response; a short block is an error.
    static TkError parseIfaceSettings(const QByteArray &data, KaModuleIfaceSettings &settings);
};

} // namespace TkMeas
