/*
 * Encodes mailbox requests and payloads as byte images and checks or decodes the responses,
 * without any I/O of its own. buildRequest puts the signature, command and sequence into a zeroed
 * header, followed by the payload. checkResponse accepts only the echo of that command and
 * sequence, then turns the status word into either the response data or an error. The payload
 * builders and the parsers use fixed byte offsets through KaMbByteImage and KaByteReader, and
 * short input is reported as an error.
 */
#include "measurement/module/kamodulembmailbox.h"

#include "measurement/core/kabytereader.h"
#include "measurement/module/kaacqchsetflagreqdata.h"
#include "measurement/module/kadoutmanualchangereqdata.h"
#include "measurement/module/kadoutresetreqdata.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kambbyteimage.h"
#include "measurement/module/kamoduleifacesettings.h"
#include "measurement/module/kamodulembblocks.h"
#include "measurement/module/kawfreqdata.h"

#include <QHostAddress>
#include <QtEndian>

#include <algorithm>

namespace TkMeas {

namespace {

using Img = KaMbByteImage;

// Word i goes to bytes 4*i to 4*i+3, so the image must hold at least 4*count bytes.
void putWords(QByteArray &image, const quint32 *words, int count)
{
    for (int i = 0; i < count; ++i)
        Img::putU32(image, 4 * i, words[i]);
}

void putIpv4(QByteArray &image, int at, const QHostAddress &address)
{
    bool ok = false;
    // If the address is not IPv4, for example a null address, ok stays false and zero is written.
    const quint32 ip = address.toIPv4Address(&ok);
    const quint32 value = ok ? ip : 0;
    for (int i = 0; i < 4; ++i)
        image[at + i] = char(value >> (24 - 8 * i));
}

// The address is in network order, unlike the rest of the block.
QHostAddress ipv4At(const KaByteReader &in, int at)
{
    // Swapping the reader's value undoes the block's usual byte order, so this reads back what
    // putIpv4 wrote.
    return QHostAddress(qbswap(in.u32(at)));
}

} // namespace

QByteArray KaModuleMbMailbox::buildRequest(quint16 cmd, quint16 seq, const QByteArray &payload)
{
    QByteArray request(requestSize, '\0');
    Img::putU32(request, 0, signature);
    Img::putU16(request, 4, cmd);
    Img::putU16(request, 6, seq);
    // Any payload bytes beyond maxPayloadSize (224) are dropped. Bytes after the payload stay
    // zero: an 8-byte payload fills bytes 16 to 23 and leaves 24 to 239 at zero.
    const int size = std::min<int>(payload.size(), maxPayloadSize);
    request.replace(headerSize, size, payload.constData(), size);
    return request;
}

TkError KaModuleMbMailbox::checkResponse(const QByteArray &response, quint16 cmd, quint16 seq,
                                         QByteArray &data)
{
    if (response.size() < headerSize)
        return KaErrors::invalidRespFormat();
    const KaByteReader in(response);
    // Command and sequence must echo the request, so an answer left over from an earlier exchange
    // is rejected.
    if (in.u16(4) != cmd || in.u16(6) != seq)
        return KaErrors::invalidRespFormat();
    // The status word is at offset 0. Any status other than the two known ones, such as a command
    // still in progress, is an invalid status.
    switch (in.u16(0)) {
    case statusDeviceError:
        return KaErrors::deviceError(in.u16(2));
    case statusDone: {
        // More data than the window holds is not a response we can trust.
        const int size = in.u16(8);
        // The data size at offset 8 may not exceed 220 bytes or the bytes actually present after
        // the header. A 100-byte response can carry at most 84.
        if (size > maxResponseData || size > response.size() - headerSize)
            return KaErrors::invalidRespFormat();
        data = response.mid(headerSize, size);
        return TkError();
    }
    default:
        return KaErrors::invalidRespStatus();
    }
}

QByteArray KaModuleMbMailbox::setAcqChFlagPayload(const KaAcqChSetFlagReqData &req)
{
    QByteArray p(8, '\0');
    Img::putU16(p, 0, quint16(req.channel));
    // Any true state is sent as 1.
    Img::putU16(p, 2, req.state ? 1 : 0);
    Img::putU32(p, 4, req.flagId);
    return p;
}

QByteArray KaModuleMbMailbox::wfRequestPayload(const KaWfReqData &req)
{
    QByteArray p(wfRequestSize, '\0');
    // Only the word at offset 2 is set among the leading fields. Bytes 0, 4 to 7 and 20 to 31 stay
    // zero.
    Img::putU16(p, 2, 1);
    Img::putU32(p, 8, req.chMask);
    Img::putU32(p, 12, req.samples);
    Img::putU32(p, 16, req.reserved);
    const KaTimeStamp &t = req.startTime;
    // Without a start time, bytes 32 to 47 stay zero. With one, the seconds go out as 48 bits: the
    // high 16 at offset 34 and the low 32 at offset 36.
    if (t.present) {
        Img::putU16(p, 32, t.rawFlags);
        Img::putU16(p, 34, quint16(quint64(t.seconds) >> 32));
        Img::putU32(p, 36, quint32(quint64(t.seconds)));
        Img::putU32(p, 40, t.nanoseconds);
        Img::putU16(p, 44, t.aux);
        Img::putU16(p, 46, t.utcOffset);
    }
    return p;
}

QByteArray KaModuleMbMailbox::doutResetPayload(const KaDoutResetReqData &req)
{
    QByteArray p(4 * KaDoutResetReqData::wordCount, '\0');
    putWords(p, req.words, KaDoutResetReqData::wordCount);
    return p;
}

QByteArray KaModuleMbMailbox::doutManualChangePayload(const KaDoutManualChangeReqData &req)
{
    QByteArray p(4 * KaDoutManualChangeReqData::wordCount, '\0');
    putWords(p, req.words, KaDoutManualChangeReqData::wordCount);
    return p;
}

QByteArray KaModuleMbMailbox::configChunkPayload(quint32 offset, quint32 count)
{
    QByteArray p(8, '\0');
    Img::putU32(p, 0, offset);
    Img::putU32(p, 4, count);
    return p;
}

QByteArray KaModuleMbMailbox::ifaceSettingsBlock(const KaModuleIfaceSettings &settings)
{
    QByteArray block(ifaceSettingsSize, '\0');
    Img::putU16(block, 0, 1);
    // The UTF-8 name is cut at 64 bytes, and any unused bytes of the field stay zero.
    const QByteArray name = settings.instanceName.toUtf8().left(ifaceNameSize);
    block.replace(4, name.size(), name);
    putIpv4(block, 68, settings.ipAddr);
    putIpv4(block, 72, settings.ipMask);
    putIpv4(block, 76, settings.ipGate);
    block[80] = settings.autoIpEn ? 1 : 0;
    // Only the low 16 bits of the port are kept.
    Img::putU16(block, 84, quint16(settings.mbPort));
    return block;
}

TkError KaModuleMbMailbox::parseWfId(const QByteArray &data, quint16 &wfId)
{
    if (data.size() < 2)
        return KaErrors::insufficientRespDataSize();
    wfId = KaByteReader(data).u16(0);
    return TkError();
}

TkError KaModuleMbMailbox::parseConfigSize(const QByteArray &data, quint32 &size)
{
    // Empty data means the module holds no configuration. This is reported apart from data that is
    // merely too short.
    if (data.isEmpty())
        return KaErrors::noValidConfig();
    if (data.size() < configSizeMinData)
        return KaErrors::insufficientRespDataSize();
    const quint32 value = KaByteReader(data).u32(0);
    if (value > maxConfigSize)
        return KaErrors::invalidCfgBlockDataSize();
    // size is assigned only on success, so on any error it keeps what the caller had.
    size = value;
    return TkError();
}

TkError KaModuleMbMailbox::parseIfaceSettings(const QByteArray &data,
                                              KaModuleIfaceSettings &settings)
{
    if (data.size() < ifaceSettingsSize)
        return KaErrors::insufficientRespDataSize();
    const KaByteReader in(data);
    settings.instanceName = KaModuleMbBlocks::textField(data, 4, ifaceNameSize);
    settings.ipAddr = ipv4At(in, 68);
    settings.ipMask = ipv4At(in, 72);
    settings.ipGate = ipv4At(in, 76);
    // Only bit 0 of byte 80 sets the flag.
    settings.autoIpEn = in.u8(80) & 1;
    settings.mbPort = in.u16(84);
    return TkError();
}

} // namespace TkMeas
