/*
 * Decodes the register blocks read from a module into state, identity, diagnostic, output, channel
 * and waveform records, and encodes the waveform selection written before a sample read. Every
 * parser first checks that the block is long enough and returns false without touching the record
 * if it is not. Several parsers append to lists already in the record instead of replacing them,
 * and firmware flags passed in by the caller decide which fields are read. Offsets below are byte
 * offsets into the block; counts of registers are 16-bit words, so a block of n registers needs 2n
 * bytes.
 */
#include "measurement/module/kamodulembblocks.h"

#include "measurement/core/kabytereader.h"
#include "measurement/module/kambbyteimage.h"
#include "measurement/module/kamodulefaults.h"

#include <QtAlgorithms>

#include <algorithm>
#include <cstring>

namespace TkMeas {

namespace {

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

// 0 maps to 0 % and 65535 to 100 %; 32768 gives about 50.0008 %.
double percent(quint16 raw)
{
    return raw * 100.0 / 65535.0;
}

bool hasBlock(const QByteArray &block, int regs)
{
    // Registers are two bytes wide, so a block of 10 registers needs at least 20 bytes.
    return block.size() >= 2 * regs;
}

// Eight 2-bit values share each register. Example: i = 10 reads the register at base + 2 and
// shifts it right by 4, so triState receives the value's two bits at the bottom.
int packedTriStateIn(const KaByteReader &in, int base, int i)
{
    return KaModuleMbBlocks::triState(in.u16(base + 2 * (i / 8)) >> (2 * (i % 8)));
}

} // namespace

int KaModuleMbBlocks::packedTriState(const QByteArray &image, int base, int i)
{
    return packedTriStateIn(KaByteReader(image), base, i);
}

QString KaModuleMbBlocks::textField(const QByteArray &image, int at, int size)
{
    // An out-of-range field gives a null string instead of reading past the block.
    if (!KaByteReader(image).fits(at, size))
        return QString();
    const char *const field = image.constData() + at;
    // The text ends at the first NUL; a field without one uses all size bytes, so a full-width
    // value is not cut.
    const void *const zero = std::memchr(field, '\0', size_t(size));
    return QString::fromUtf8(field, zero ? int(static_cast<const char *>(zero) - field) : size);
}

bool KaModuleMbBlocks::parseIdentity(const QByteArray &block, Identity &identity)
{
    if (!hasBlock(block, identityRegs))
        return false;
    const KaByteReader in(block);
    identity.serial = textField(block, identityTextSerialAt, identityTextSerialSize);
    identity.mcuVer = textField(block, identityMcuVerAt, identityMcuVerSize);
    // These fields come straight from fixed offsets; the two text fields above already checked
    // their own ranges.
    identity.systemId = in.u16(86);
    identity.devtypeId = in.u16(88);
    identity.devmodId = in.u8(90);
    identity.devrev = in.u8(92);
    identity.brdtypeId = in.u8(93);
    return true;
}

bool KaModuleMbBlocks::parseTimeStamp(const QByteArray &block, int at, KaTimeStamp &ts)
{
    const KaByteReader in(block);
    if (!in.fits(at, timeStampSize))
        return false;
    const quint16 flags = in.u16(at);
    // Bit 15 marks a stamp as present; without it only present is written and the other fields
    // keep their previous values.
    ts.present = flags & 0x8000;
    if (!ts.present)
        return true;
    ts.absolute = flags & 0x0008;
    // The seconds are 48 bits: the high 16 from the register at at + 2, the low 32 from at + 4.
    ts.seconds = qint64(quint64(in.u16(at + 2)) << 32 | in.u32(at + 4));
    ts.nanoseconds = in.u32(at + 8);
    ts.aux = in.u16(at + 12);
    ts.utcOffset = in.u16(at + 14);
    ts.rawFlags = flags;
    if (ts.absolute) {
        // 48-bit seconds times 1000 stay far inside 64 bits.
        qint64 s = ts.seconds;
        // Bit 2 says the seconds include the UTC offset, which is taken off before the conversion.
        if (flags & 0x0004)
            s -= ts.utcOffset;
        // Nanoseconds are cut to whole milliseconds: 999999999 ns adds 999 ms. A stamp without bit
        // 3 leaves dateTime as it was.
        ts.dateTime = QDateTime::fromMSecsSinceEpoch(s * 1000 + ts.nanoseconds / 1000000, Qt::UTC);
    }
    // Compared in place: most stamps repeat the clock the record holds.
    const char *const clock = block.constData() + at + 16;
    // The id is copied only when it differs, so an unchanged clock costs no allocation.
    if (ts.clockId.size() != 8 || std::memcmp(ts.clockId.constData(), clock, 8) != 0)
        ts.clockId = QByteArray(clock, 8);
    return true;
}

bool KaModuleMbBlocks::parseModuleState(const QByteArray &block, bool mcuAtLeast10,
                                        bool mcuAtLeast13, KaModuleState &state)
{
    if (!hasBlock(block, stateRegs))
        return false;
    const KaByteReader in(block);
    // Byte 0 holds the live bit, the fault flag and the warning flag as bits 0, 1 and 2.
    const quint8 bits = in.u8(0);
    state.livebit = bits & 1;
    state.fault = bits & 2;
    state.warning = bits & 4;
    state.configId = in.u16(4);
    // The block has room for 17 ids; a larger count cannot be real.
    const int n = std::min<int>(in.u16(8), maxStateWfIds);
    state.wfCount = quint16(n);
    state.wfIds.clear();
    // Older firmware gives only the first id, while wfCount still holds the announced count up to
    // the cap. Example: 5 ids announced give wfCount 5 and one entry in wfIds before 13, five from
    // 13.
    const int ids = mcuAtLeast13 ? n : std::min(n, 1);
    if (ids > 0)
        state.wfIds.reserve(ids);
    for (int i = 0; i < ids; ++i)
        state.wfIds.append(in.u16(10 + 2 * i));
    if (mcuAtLeast13) {
        state.extValid = true;
        state.freqDeviationPpm = in.f32(76);
        state.masterTimeSec = in.u32(80);
        state.extValue3 = in.u32(84);
    }
    // The result is not checked: a stamp that does not fit leaves moduleTime as it was.
    parseTimeStamp(block, stateModuleTimeAt, state.moduleTime);
    state.eventStates.resize(KaModuleState::eventCount);
    int *const events = state.eventStates.data(); // detached once, not once an entry
    for (int i = 0; i < KaModuleState::eventCount; ++i)
        events[i] = packedTriStateIn(in, stateEventsAt, i);
    state.dinStates.resize(KaModuleState::dinCount);
    int *const dins = state.dinStates.data();
    for (int i = 0; i < KaModuleState::dinCount; ++i)
        dins[i] = mcuAtLeast10 ? packedTriStateIn(in, stateDinAt, i) : -1;
    return true;
}

bool KaModuleMbBlocks::parseDoutTypeState(const QByteArray &block,
                                          const KaDoutChannelType *relayType,
                                          KaDoutTypeState &state)
{
    if (!hasBlock(block, doutRegs))
        return false;
    const KaByteReader in(block);
    state.relayType = relayType;
    const int first = state.outputs.size();
    // The outputs are appended after those already in the list, so the states of several relay
    // types can be collected in one record; index restarts at 0 for each call.
    state.outputs.resize(first + doutRegs);
    KaDoutChState *const outputs = state.outputs.data() + first;
    for (int i = 0; i < doutRegs; ++i) {
        // One register per output with five 2-bit fields at shifts 0, 2, 4, 6 and 8.
        const quint16 reg = in.u16(2 * i);
        KaDoutChState &out = outputs[i];
        out.relayType = relayType;
        out.index = i;
        out.fault = triState(reg);
        out.electricalState = triState(reg >> 2);
        out.logicalState = triState(reg >> 4);
        out.controlEventState = triState(reg >> 6);
        out.resetEventState = triState(reg >> 8);
    }
    return true;
}

bool KaModuleMbBlocks::parseDiagnostic(const QByteArray &block, KaModuleDiagnostic &diagnostic)
{
    if (!hasBlock(block, diagRegs))
        return false;
    const KaByteReader in(block);
    int flagged = 0;
    for (int g = 0; g < diagGroups; ++g)
        flagged += qPopulationCount(in.u16(2 * g)) + qPopulationCount(in.u16(diagWarnAt + 2 * g));
    if (flagged > 0) // a reserve of nothing would still allocate
        diagnostic.faults.reserve(diagnostic.faults.size() + flagged);
    for (int g = 0; g < diagGroups; ++g) {
        const quint16 faults = in.u16(2 * g);
        const quint16 warnings = in.u16(diagWarnAt + 2 * g);
        for (int i = 0; i < 16; ++i) {
            if (faults & (1u << i)) {
                // Group g and bit i give code g * 16 + i + 1: bit 0 of group 0 is 0x01, clock
                // system. Bit 15 of group 7 gives 0x80, which has no listed fault and yields
                // unknownFault.
                const auto code = static_cast<unsigned char>(g * 16 + i + 1);
                diagnostic.faults.append(
                        KaModuleFaults::byCode(code, &KaModuleFaults::unknownFault()));
            }
        }
        for (int i = 0; i < 16; ++i) {
            if (warnings & (1u << i)) {
                // The same number with bit 7 set: bit 0 of group 0 is 0x81, supply voltage; bit 9
                // is 0x8A, no carrier board info.
                const auto code = static_cast<unsigned char>((g * 16 + i + 1) | 0x80);
                diagnostic.faults.append(
                        KaModuleFaults::byCode(code, &KaModuleFaults::unknownWarn()));
            }
        }
    }
    int readings = 0;
    for (int i = 0; i < diagAdcEntries; ++i)
        readings += in.u16(diagAdcAt + diagAdcEntrySize * i) & 1;
    if (readings > 0)
        diagnostic.adcValues.reserve(diagnostic.adcValues.size() + readings);
    for (int i = 0; i < diagAdcEntries; ++i) {
        const int at = diagAdcAt + diagAdcEntrySize * i;
        const quint16 flags = in.u16(at);
        if (!(flags & 1))
            continue;
        KaDiagnosticAdcValue value;
        // The channel is the entry's position among the 16, kept even when earlier entries are
        // skipped.
        value.channel = i;
        value.valid = true;
        value.flag1 = flags & 2;
        value.flag2 = flags & 4;
        value.value = in.f32(at + 4);
        diagnostic.adcValues.append(value);
    }
    return true;
}

bool KaModuleMbBlocks::parseAcqChState(int ch, const QByteArray &block, KaAcqChannelState &state)
{
    // Only the header before the entries is required; the entry count is then limited by the bytes
    // that follow.
    if (block.size() < acqChEntriesAt)
        return false;
    const KaByteReader in(block);
    state.channel = ch;
    state.statusCode = in.u16(2);
    state.status = KaAcqChannelStatusCodes::byCode(state.statusCode);
    const quint8 flags = in.u8(4);
    state.bypass = flags & 0x01;
    state.alarmInhibit = flags & 0x04;
    state.alarmInhibitFixed = flags & 0x08;
    state.tripMultiply = flags & 0x10;
    state.tripMultiplyFixed = flags & 0x20;
    const int room = (block.size() - acqChEntriesAt) / measEntrySize;
    // The announced count is limited by the room left and by maxAcqChEntries. Example: a block
    // holding two and a half entries after the header gives at most 2 entries, whatever the count
    // field says.
    const int count = std::min({int(in.u16(6)), room, int(maxAcqChEntries)});
    const int first = state.measurements.size();
    // Measurements are appended after any already present; index counts from 0 within this block.
    state.measurements.resize(first + count);
    KaMeasState *const entries = state.measurements.data() + first;
    for (int k = 0; k < count; ++k) {
        const int at = acqChEntriesAt + measEntrySize * k;
        const quint16 mflags = in.u16(at + 2);
        KaMeasState *const meas = entries + k;
        meas->index = k;
        meas->setTypeCode(in.u16(at));
        meas->value = in.f32(at + 4);
        meas->fullScalePct = percent(in.u16(at + 8));
        meas->baselinePct = percent(in.u16(at + 10));
        // Three 2-bit states at shifts 0, 2 and 4, then single flags in bits 8 and 9.
        meas->failure = triState(mflags);
        meas->alert = triState(mflags >> 2);
        meas->danger = triState(mflags >> 4);
        meas->baselineValid = mflags & 0x100;
        meas->flagBit9 = mflags & 0x200;
    }
    return true;
}

bool KaModuleMbBlocks::parseWfInfo(const QByteArray &block, bool mcuAtLeast13, KaWfInfo &info)
{
    if (!hasBlock(block, wfInfoRegs))
        return false;
    const KaByteReader in(block);
    info.id = in.u16(0);
    info.sourceNum = in.u16(2);
    info.manualRequest = info.sourceNum == KaWfInfo::manualSource;
    info.freq = in.f32(4);
    // Before 13 the precise frequency is the single-precision one widened, so both fields are
    // always filled.
    info.freqPrecise = mcuAtLeast13 ? in.f64(8) : info.freq;
    info.value64 = in.u16(64);
    info.value66 = in.u16(66);
    info.chMask = in.u32(72);
    info.samplesPerCh = in.u32(76);
    info.stampToEndMs = in.u32(80);
    if (mcuAtLeast13) {
        // A fresh stamp each time, so when the stamp does not fit or is absent, timeStamp gets
        // default values and nothing from a previous read.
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
    const KaByteReader in(block);
    info.wfId = in.u16(0);
    info.channel = in.u16(2);
    info.value4 = in.u32(4);
    info.scale1 = in.f32(8);
    info.offset1 = in.f32(12);
    info.scale2 = in.f32(16);
    info.offset2 = in.f32(20);
    // A new channel state each call, so a short or unreadable tail leaves a default state, not one
    // from a previous read.
    QSharedPointer<KaAcqChannelState> chState(new KaAcqChannelState);
    // A view of the tail, not a copy; it lives only for the call.
    const QByteArray tail
            = QByteArray::fromRawData(block.constData() + wfChStateAt, block.size() - wfChStateAt);
    parseAcqChState(info.channel, tail, *chState);
    info.chState = chState;
    return true;
}

bool KaModuleMbBlocks::parseWfSamples(const QByteArray &block, int samples, QVector<int> &out)
{
    // Dividing the size avoids the overflow that samples * 4 could give; 1000 samples need at
    // least 4000 bytes.
    if (samples < 0 || block.size() / 4 < samples)
        return false;
    const KaByteReader in(block);
    out.resize(samples);
    int *const values = out.data(); // detached once, not once a sample
    for (int i = 0; i < samples; ++i)
        values[i] = int(in.u32(4 * i));
    return true;
}

QByteArray KaModuleMbBlocks::wfSelection(quint16 wfId, quint16 ch, quint32 offset)
{
    // Zero-filled to the full selection size; bytes after the offset field stay zero.
    QByteArray image(2 * wfSelectRegs, '\0');
    KaMbByteImage::putU16(image, 0, wfId);
    KaMbByteImage::putU16(image, 2, ch);
    KaMbByteImage::putU32(image, 4, offset);
    return image;
}

} // namespace TkMeas
