#pragma once

#include "measurement/module/kaacqchannelstate.h"
#include "measurement/module/kadouttypestate.h"
#include "measurement/module/kamodulediagnostic.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/katimestamp.h"
#include "measurement/module/kawfchinfo.h"
#include "measurement/module/kawfinfo.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace TkMeas {

// The module's input-register map and the decoders of its blocks. Register
// numbers count from 1 (the wire address is one less). Every decoder works on
// a byte image (see KaMbByteImage) and returns false, leaving its output
// untouched, when the image is shorter than the block.
class KaModuleMbBlocks
{
public:
    enum Register : int {
        identityReg = 1,
        identityRegs = 96,
        devErrorReg = 98,
        clockIdReg = 256,
        clockIdRegs = 4,
        stateReg = 1024,
        stateRegs = 118,
        doutLpReg = 1280,
        doutHpReg = 1344,
        doutRegs = 64,
        diagReg = 3584,
        diagRegs = 96,
        acqChBaseReg = 4096,
        acqChStride = 1024,
        acqChRegs = 120,
        wfSelectReg = 0xF00C,
        wfSelectRegs = 4,
        wfSamplesReg = 0xF010,
        wfInfoReg = 0xF100,
        wfInfoRegs = 48,
        wfChInfoReg = 0xF200,
        wfChInfoRegs = 124,
    };

    static constexpr int timeStampSize = 24;
    static constexpr int maxStateWfIds = 17;
    static constexpr int measEntrySize = 20;
    static constexpr int acqChEntriesAt = 40;
    static constexpr int maxAcqChEntries = 10;
    static constexpr int wfChStateAt = 48;
    static constexpr int maxWfSamplesPerRead = 62;
    // Channels whose block still lies inside the register space: channel
    // 59's ends at register 64631, channel 60's would begin at 65536.
    static constexpr int maxAcqChannel = 59;

    // Identity fields of registers 1-96.
    struct Identity
    {
        QString serial;
        QString mcuVer;
        quint16 systemId = 0;
        quint16 devtypeId = 0;
        quint8 devmodId = 0;
        quint8 devrev = 0;
        quint8 brdtypeId = 0;
    };

    static int acqChReg(int ch) { return acqChBaseReg + acqChStride * ch; }

    // A 2-bit state field: bit 1 set is no data (-1), else bit 0.
    static int triState(unsigned bits) { return (bits & 2) ? -1 : int(bits & 1); }
    // State i of a 64-entry array of 2-bit fields starting at byte base.
    static int packedTriState(const QByteArray &image, int base, int i);
    // A UTF-8 text ending at the first zero byte within its field.
    static QString textField(const QByteArray &image, int at, int size);

    static bool parseIdentity(const QByteArray &block, Identity &identity);
    static bool parseTimeStamp(const QByteArray &block, int at, KaTimeStamp &timeStamp);
    static bool parseModuleState(const QByteArray &block, bool mcuAtLeast10, bool mcuAtLeast13,
                                 KaModuleState &state);
    static bool parseDoutTypeState(const QByteArray &block, const KaDoutChannelType *relayType,
                                   KaDoutTypeState &state);
    static bool parseDiagnostic(const QByteArray &block, KaModuleDiagnostic &diagnostic);
    // Takes as many measurement entries as the count announces and the block
    // holds (at most ten).
    static bool parseAcqChState(int ch, const QByteArray &block, KaAcqChannelState &state);
    static bool parseWfInfo(const QByteArray &block, bool mcuAtLeast13, KaWfInfo &info);
    static bool parseWfChInfo(const QByteArray &block, KaWfChInfo &info);
    static bool parseWfSamples(const QByteArray &block, int samples, QVector<int> &out);

    // The 8-byte selection image {u16 id, u16 channel, u32 offset}.
    static QByteArray wfSelection(quint16 wfId, quint16 ch, quint32 offset);
};

} // namespace TkMeas
