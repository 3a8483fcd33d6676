#include "measurement/module/kamodulembblocks.h"

#include "measurement/module/kambbyteimage.h"
#include "measurement/module/kamodulefaults.h"

#include <algorithm>

namespace TkMeas {

namespace {

using Img = KaMbByteImage;

constexpr int identityTextSerialAt = 32;
constexpr int identityTextSerialSize = 32;
constexpr int identityMcuVerAt = 64;
constexpr int identityMcuVerSize = 22;
constexpr int stateModuleTimeAt = 44;
constexpr int stateDinAt = 140;
constexpr int stateEventsAt = 156;
constexpr int diagWarnAt = 16;
constexpr int diagAdcAt = 64;
constexpr int diagAdcEntries = 16;
constexpr int diagAdcEntrySize = 8;
constexpr int diagGroups = 8;

double percent(quint16 raw)
{
    return raw * 100.0 / 65535.0;
}

bool hasBlock(const QByteArray &block, int regs)
{
    return block.size() >= 2 * regs;
}

} // namespace

int KaModuleMbBlocks::packedTriState(const QByteArray &image, int base, int i)
{
    const quint16 word = Img::u16(image, base + 2 * (i / 8));
    return triState(word >> (2 * (i % 8)));
}

QString KaModuleMbBlocks::textField(const QByteArray &image, int at, int size)
{
    if (!Img::fits(image, at, size))
        return QString();
    const QByteArray field = image.mid(at, size);
    const int zero = field.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? field : field.left(zero));
}

bool KaModuleMbBlocks::parseIdentity(const QByteArray &block, Identity &identity)
{
    if (!hasBlock(block, identityRegs))
        return false;
    identity.serial = textField(block, identityTextSerialAt, identityTextSerialSize);
    identity.mcuVer = textField(block, identityMcuVerAt, identityMcuVerSize);
    identity.systemId = Img::u16(block, 86);
    identity.devtypeId = Img::u16(block, 88);
    identity.devmodId = Img::u8(block, 90);
    identity.devrev = Img::u8(block, 92);
    identity.brdtypeId = Img::u8(block, 93);
    return true;
}

bool KaModuleMbBlocks::parseTimeStamp(const QByteArray &block, int at, KaTimeStamp &ts)
{
    if (!Img::fits(block, at, timeStampSize))
        return false;
    const quint16 flags = Img::u16(block, at);
    ts.present = flags & 0x8000;
    if (!ts.present)
        return true;
    ts.absolute = flags & 0x0008;
    ts.seconds = qint64(quint64(Img::u16(block, at + 2)) << 32 | Img::u32(block, at + 4));
    ts.nanoseconds = Img::u32(block, at + 8);
    ts.aux = Img::u16(block, at + 12);
    ts.utcOffset = Img::u16(block, at + 14);
    ts.rawFlags = flags;
    if (ts.absolute) {
        // 48-bit seconds times 1000 stay far inside 64 bits.
        qint64 s = ts.seconds;
        if (flags & 0x0004)
            s -= ts.utcOffset;
        ts.dateTime = QDateTime::fromMSecsSinceEpoch(s * 1000 + ts.nanoseconds / 1000000, Qt::UTC);
    }
    const QByteArray clock = block.mid(at + 16, 8);
    if (ts.clockId != clock)
        ts.clockId = clock;
    return true;
}

bool KaModuleMbBlocks::parseModuleState(const QByteArray &block, bool mcuAtLeast10,
                                        bool mcuAtLeast13, KaModuleState &state)
{
    if (!hasBlock(block, stateRegs))
        return false;
    const quint8 bits = Img::u8(block, 0);
    state.livebit = bits & 1;
    state.fault = bits & 2;
    state.warning = bits & 4;
    state.configId = Img::u16(block, 4);
    // The block has room for 17 ids; a larger count cannot be real.
    const int n = std::min<int>(Img::u16(block, 8), maxStateWfIds);
    state.wfCount = quint16(n);
    state.wfIds.clear();
    const int ids = mcuAtLeast13 ? n : std::min(n, 1);
    for (int i = 0; i < ids; ++i)
        state.wfIds.append(Img::u16(block, 10 + 2 * i));
    if (mcuAtLeast13) {
        state.extValid = true;
        state.freqDeviationPpm = Img::f32(block, 76);
        state.masterTimeSec = Img::u32(block, 80);
        state.extValue3 = Img::u32(block, 84);
    }
    parseTimeStamp(block, stateModuleTimeAt, state.moduleTime);
    state.eventStates.resize(KaModuleState::eventCount);
    for (int i = 0; i < KaModuleState::eventCount; ++i)
        state.eventStates[i] = packedTriState(block, stateEventsAt, i);
    state.dinStates.resize(KaModuleState::dinCount);
    for (int i = 0; i < KaModuleState::dinCount; ++i)
        state.dinStates[i] = mcuAtLeast10 ? packedTriState(block, stateDinAt, i) : -1;
    return true;
}

bool KaModuleMbBlocks::parseDoutTypeState(const QByteArray &block,
                                          const KaDoutChannelType *relayType,
                                          KaDoutTypeState &state)
{
    if (!hasBlock(block, doutRegs))
        return false;
    state.relayType = relayType;
    for (int i = 0; i < doutRegs; ++i) {
        const quint16 reg = Img::u16(block, 2 * i);
        auto *out = new KaDoutChState;
        out->relayType = relayType;
        out->index = i;
        out->fault = triState(reg);
        out->electricalState = triState(reg >> 2);
        out->logicalState = triState(reg >> 4);
        out->controlEventState = triState(reg >> 6);
        out->resetEventState = triState(reg >> 8);
        state.outputs.append(out);
    }
    return true;
}

bool KaModuleMbBlocks::parseDiagnostic(const QByteArray &block, KaModuleDiagnostic &diagnostic)
{
    if (!hasBlock(block, diagRegs))
        return false;
    for (int g = 0; g < diagGroups; ++g) {
        const quint16 faults = Img::u16(block, 2 * g);
        const quint16 warnings = Img::u16(block, diagWarnAt + 2 * g);
        for (int i = 0; i < 16; ++i) {
            if (faults & (1u << i)) {
                const auto code = static_cast<unsigned char>(g * 16 + i + 1);
                diagnostic.faults.append(
                        KaModuleFaults::byCode(code, &KaModuleFaults::unknownFault()));
            }
        }
        for (int i = 0; i < 16; ++i) {
            if (warnings & (1u << i)) {
                const auto code = static_cast<unsigned char>((g * 16 + i + 1) | 0x80);
                diagnostic.faults.append(
                        KaModuleFaults::byCode(code, &KaModuleFaults::unknownWarn()));
            }
        }
    }
    for (int i = 0; i < diagAdcEntries; ++i) {
        const int at = diagAdcAt + diagAdcEntrySize * i;
        const quint16 flags = Img::u16(block, at);
        if (!(flags & 1))
            continue;
        KaDiagnosticAdcValue value;
        value.channel = i;
        value.valid = true;
        value.flag1 = flags & 2;
        value.flag2 = flags & 4;
        value.value = Img::f32(block, at + 4);
        diagnostic.adcValues.append(value);
    }
    return true;
}

bool KaModuleMbBlocks::parseAcqChState(int ch, const QByteArray &block, KaAcqChannelState &state)
{
    if (block.size() < acqChEntriesAt)
        return false;
    state.channel = ch;
    state.statusCode = Img::u16(block, 2);
    state.status = KaAcqChannelStatusCodes::byCode(state.statusCode);
    const quint8 flags = Img::u8(block, 4);
    state.bypass = flags & 0x01;
    state.alarmInhibit = flags & 0x04;
    state.alarmInhibitFixed = flags & 0x08;
    state.tripMultiply = flags & 0x10;
    state.tripMultiplyFixed = flags & 0x20;
    const int room = (block.size() - acqChEntriesAt) / measEntrySize;
    const int count = std::min({int(Img::u16(block, 6)), room, int(maxAcqChEntries)});
    for (int k = 0; k < count; ++k) {
        const int at = acqChEntriesAt + measEntrySize * k;
        const quint16 mflags = Img::u16(block, at + 2);
        auto *meas = new KaMeasState;
        meas->index = k;
        meas->setTypeCode(Img::u16(block, at));
        meas->value = Img::f32(block, at + 4);
        meas->fullScalePct = percent(Img::u16(block, at + 8));
        meas->baselinePct = percent(Img::u16(block, at + 10));
        meas->failure = triState(mflags);
        meas->alert = triState(mflags >> 2);
        meas->danger = triState(mflags >> 4);
        meas->baselineValid = mflags & 0x100;
        meas->flagBit9 = mflags & 0x200;
        state.measurements.append(meas);
    }
    return true;
}

bool KaModuleMbBlocks::parseWfInfo(const QByteArray &block, bool mcuAtLeast13, KaWfInfo &info)
{
    if (!hasBlock(block, wfInfoRegs))
        return false;
    info.id = Img::u16(block, 0);
    info.sourceNum = Img::u16(block, 2);
    info.manualRequest = info.sourceNum == KaWfInfo::manualSource;
    info.freq = Img::f32(block, 4);
    info.freqPrecise = mcuAtLeast13 ? Img::f64(block, 8) : info.freq;
    info.value64 = Img::u16(block, 64);
    info.value66 = Img::u16(block, 66);
    info.chMask = Img::u32(block, 72);
    info.samplesPerCh = Img::u32(block, 76);
    info.stampToEndMs = Img::u32(block, 80);
    if (mcuAtLeast13) {
        KaTimeStamp ts;
        parseTimeStamp(block, 16, ts);
        info.timeStamp = ts;
    }
    return true;
}

bool KaModuleMbBlocks::parseWfChInfo(const QByteArray &block, KaWfChInfo &info)
{
    if (!hasBlock(block, wfChInfoRegs))
        return false;
    info.wfId = Img::u16(block, 0);
    info.channel = Img::u16(block, 2);
    info.value4 = Img::u32(block, 4);
    info.scale1 = Img::f32(block, 8);
    info.offset1 = Img::f32(block, 12);
    info.scale2 = Img::f32(block, 16);
    info.offset2 = Img::f32(block, 20);
    QSharedPointer<KaAcqChannelState> chState(new KaAcqChannelState);
    parseAcqChState(info.channel, block.mid(wfChStateAt), *chState);
    info.chState = chState;
    return true;
}

bool KaModuleMbBlocks::parseWfSamples(const QByteArray &block, int samples, QVector<int> &out)
{
    if (samples < 0 || block.size() / 4 < samples)
        return false;
    out.resize(samples);
    for (int i = 0; i < samples; ++i)
        out[i] = int(Img::u32(block, 4 * i));
    return true;
}

QByteArray KaModuleMbBlocks::wfSelection(quint16 wfId, quint16 ch, quint32 offset)
{
    QByteArray image(2 * wfSelectRegs, '\0');
    Img::putU16(image, 0, wfId);
    Img::putU16(image, 2, ch);
    Img::putU32(image, 4, offset);
    return image;
}

} // namespace TkMeas
