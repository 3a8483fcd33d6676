/*
 * Decodes the module's binary configuration, a sequence of records that each start with a 4-byte
 * header, into an existing KaConfig tree. parse() checks its inputs and runs a decoder bound to
 * the root and the caller's error. run() walks the headers and passes each record's payload to
 * decode(), which dispatches by type to one method per record kind. Each method checks the minimum
 * payload length with needs(), finds the item the record addresses, and applies fields through
 * that item's setters. String records fill a table through which later references resolve device
 * IDs. The first error stops the walk, and records already applied stay in the tree.
 */
#include "measurement/config/kaconfigrecorddecoder.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqchannelphasetrigconfig.h"
#include "measurement/config/kaacqchannelphasetrigpolarity.h"
#include "measurement/config/kaacqchannelpositionconfig.h"
#include "measurement/config/kaacqchannelpositionnormaldirection.h"
#include "measurement/config/kaacqchanneltype.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaacqsensorconfig.h"
#include "measurement/config/kaacqsensorcontype.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kaconfighystval.h"
#include "measurement/config/kaconfigoptionalval.h"
#include "measurement/config/kaconfigref.h"
#include "measurement/config/kaconfigrefacqch.h"
#include "measurement/config/kaconfigrefmeas.h"
#include "measurement/config/kadinchannelconfig.h"
#include "measurement/config/kadinconfig.h"
#include "measurement/config/kadoutchannelconfig.h"
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/config/kadoutconfig.h"
#include "measurement/config/kadoutnormalopstate.h"
#include "measurement/config/kaeventconfig.h"
#include "measurement/config/kaeventsconfig.h"
#include "measurement/config/kaexchconfig.h"
#include "measurement/config/kalogicelementconfig.h"
#include "measurement/config/kalogicelementconfigleaf.h"
#include "measurement/config/kalogicscheme.h"
#include "measurement/config/kameascondtype.h"
#include "measurement/config/kameasconfig.h"
#include "measurement/config/kameasfilterconfig.h"
#include "measurement/config/kameasgrouptype.h"
#include "measurement/config/kameasparametertype.h"
#include "measurement/config/kameastype.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/config/kasetpointconditiontype.h"
#include "measurement/config/kasetpointconfig.h"
#include "measurement/config/kawaveformsconfig.h"
#include "measurement/config/kawaveformsrcconfig.h"
#include "measurement/core/kabytereader.h"
#include "measurement/core/tkerror.h"
#include "measurement/module/kaerrors.h"

#include <QVector>

#include <climits>
#include <cmath>

namespace TkMeas {

namespace {

// Applies a float only when it is a number: NaN or infinity from the module
// leaves the field as it is.
template<typename Setter>
void setFinite(double v, Setter set)
{
    if (std::isfinite(v))
        set(v);
}

// Delays and counts are unsigned on the wire; the tree keeps ints.
int u32AsInt(const KaByteReader &p, int off)
{
    // Example: 0xFFFFFFFF clamps to INT_MAX (2147483647) instead of turning negative.
    return int(qMin<quint32>(p.u32(off), INT_MAX));
}

// Two bytes of record type, then two bytes of payload length.
constexpr int headerSize = 4;
// References name a string by a one-byte index.
constexpr int stringTableSize = 256;

} // namespace

void KaConfig::parseConfigBlocks(const QByteArray &data, KaModuleConfig *config, TkError &err)
{
    KaConfigRecordDecoder::parse(data, config, err);
}

void KaConfigRecordDecoder::parse(const QByteArray &data, KaModuleConfig *config, TkError &err)
{
    // If the caller has already failed, or the config has no root, this does nothing and err keeps
    // its current state.
    if (!err.isSuccess() || !config || !config->rootConfig())
        return;
    if (data.isEmpty()) {
        // Empty data means no configuration at all, and is reported separately from a cut record
        // sequence.
        err.keepFirst(KaErrors::noValidConfig());
        return;
    }
    KaConfigRecordDecoder decoder(config->rootConfig(), err);
    decoder.run(data);
}

KaConfigRecordDecoder::KaConfigRecordDecoder(KaConfig *root, TkError &err)
    : m_root(root)
    , m_err(err)
{ }

void KaConfigRecordDecoder::run(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qint64 end = data.size();
    qint64 p = 0;
    // ended tells a real end record apart from running out of data. The loop also stops at the
    // first error that any record method sets.
    bool ended = false;
    // Sizes are 64-bit here: a length near 65535 cannot wrap the position.
    while (m_err.isSuccess() && !ended && end - p >= headerSize) {
        const KaByteReader head(bytes + p, headerSize);
        const quint16 type = head.u16(0);
        const qint64 len = head.u16(2);
        // Header plus payload, rounded up to a multiple of 4. For len 5, (5 + 7) & ~3 = 12, that
        // is 4 + 5 = 9 padded to 12; len 0 gives 4.
        const qint64 size = (len + 7) & ~qint64(3);
        // The end record is a record like any other: one running past the
        // data is as much a cut sequence.
        if (end - p < size) {
            m_err.keepFirst(KaErrors::invalidCfgBlockDataSize());
            return;
        }
        if (type == End) {
            ended = true; // its payload is not read
            break;
        }
        // The reader spans only len bytes, so padding is never read as payload.
        decode(type, KaByteReader(bytes + p + headerSize, int(len)));
        p += size;
    }
    // Data cut short of the end record is not the module's configuration.
    if (m_err.isSuccess() && !ended)
        m_err.keepFirst(KaErrors::invalidCfgBlockDataSize());
}

// A short payload is an error, not a skip. It sets the error, which stops run() before the next
// record.
bool KaConfigRecordDecoder::needs(const KaByteReader &p, int minimum)
{
    if (p.size() >= minimum)
        return true;
    m_err.keepFirst(KaErrors::invalidCfgBlockDataSize());
    return false;
}

void KaConfigRecordDecoder::decode(quint16 type, const KaByteReader &p)
{
    switch (type) {
    case ModuleName:
        moduleName(p);
        break;
    case AcqChannel:
        channel(p);
        break;
    case Sensor:
        sensor(p);
        break;
    case PhaseTrig:
        phaseTrig(p);
        break;
    case Position:
        position(p);
        break;
    case Measurement:
        measurement(p);
        break;
    case Setpoint:
        setpoint(p);
        break;
    case Event:
        event(p);
        break;
    case String:
        string(p);
        break;
    case Din:
        din(p);
        break;
    case Relay:
        relay(p);
        break;
    case WfSource:
        wfSource(p);
        break;
    case DataExchange:
        dataExchange(p);
        break;
    case AcqChannelName:
    case MeasName:
    case EventName:
    case DinName:
    case RelayName:
    case WfSourceName:
        name(type, p);
        break;
    default:
        break; // unknown records are skipped by their length
    }
}

KaAcqChannelConfig *KaConfigRecordDecoder::acqChannel(int ch) const
{
    const KaAcqConfig *acq = m_root->acqConfig();
    // Bounded by both the configured count and the list's actual size, so whichever is smaller
    // limits the index and nothing past the list is read.
    if (ch < 0 || ch >= acq->channelsCount() || ch >= acq->channels().size())
        return nullptr;
    return acq->channels().at(ch);
}

KaDinChannelConfig *KaConfigRecordDecoder::dinChannel(int index) const
{
    const KaDinConfig *din = m_root->dinConfig();
    if (index < 0 || index >= din->count() || index >= din->channels().size())
        return nullptr;
    return din->channels().at(index);
}

KaDoutChannelConfig *KaConfigRecordDecoder::relayChannel(const KaDoutChannelType *type,
                                                         int index) const
{
    const KaDoutConfig *dout = m_root->doutConfig();
    // index comes from a u16, so it is never negative; only the upper bound for the relay type is
    // checked.
    return index < dout->channelsCount(type) ? dout->channel(type, index) : nullptr;
}

bool KaConfigRecordDecoder::applyRef(KaConfigRef *ref, const KaByteReader &p, int off)
{
    // Reference layout: a flags byte, then a string-table index. Bit 0 marks the reference valid,
    // and bit 1 that it names a device by that string.
    const quint8 flags = p.u8(off);
    const quint8 index = p.u8(off + 1);
    ref->setValid(flags & 1);
    if (ref->isValid() && (flags & 2)) {
        // An index past the table, or a slot that no string record filled, leaves the reference
        // invalid.
        const QString id = index < m_strings.size() ? m_strings.at(index) : QString();
        if (id.isEmpty())
            ref->setValid(false);
        else
            ref->setDeviceID(id);
    }
    // Callers read the reference's remaining fields only when this is true.
    return ref->isValid();
}

// Event and discrete input references.
void KaConfigRecordDecoder::applyNumberedRef(KaConfigRefNumbered *ref, const KaByteReader &p,
                                             int off)
{
    // The number is the u16 two bytes after the flags.
    if (applyRef(ref, p, off))
        ref->setNumber(p.u16(off + 2));
}

void KaConfigRecordDecoder::applyAcqChRef(KaConfigRefAcqCh *ref, const KaByteReader &p, int off)
{
    if (applyRef(ref, p, off)) {
        // The channel byte is at off + 2 and the channel type code at off + 4.
        ref->setChannel(p.u8(off + 2));
        ref->setChannelType(&KaAcqChannelTypes::fromCode(p.u16(off + 4)));
    }
}

void KaConfigRecordDecoder::applyMeasRef(KaConfigRefMeas *ref, const KaByteReader &p, int off)
{
    if (applyRef(ref, p, off)) {
        // The channel and measurement number bytes are at off + 2 and off + 3, and the measurement
        // type code at off + 4.
        ref->setChannel(p.u8(off + 2));
        ref->setMeasNum(p.u8(off + 3));
        ref->setMeasType(KaMeasTypes::fromCode(p.u16(off + 4)));
    }
}

void KaConfigRecordDecoder::moduleName(const KaByteReader &p)
{
    m_root->setCustomName(p.utf8(0));
}

void KaConfigRecordDecoder::name(quint16 type, const KaByteReader &p)
{
    if (!needs(p, 4))
        return;
    // key1 picks the item. key2 is the measurement number for measurement names and the relay type
    // code for relay names. A key that names nothing leaves the record without effect.
    const int key1 = p.u16(0), key2 = p.u16(2);
    KaChannelConfig *item = nullptr;
    switch (type) {
    case AcqChannelName:
        item = acqChannel(key1);
        break;
    case MeasName:
        if (KaAcqChannelConfig *ch = acqChannel(key1))
            item = ch->measByNumber(key2);
        break;
    case EventName:
        item = m_root->eventsConfig()->eventByNumber(key1);
        break;
    case DinName:
        item = dinChannel(key1);
        break;
    case RelayName:
        item = relayChannel(&KaDoutChannelTypes::fromCode(key2), key1);
        break;
    case WfSourceName:
        item = m_root->waveformsConfig()->wfSrcByNumber(key1);
        break;
    default:
        break;
    }
    if (item)
        item->setCustomName(p.utf8(4));
}

void KaConfigRecordDecoder::channel(const KaByteReader &p)
{
    // The two event references occupy bytes 8..11 and 12..15, and the two channel references
    // 16..21 and 24..29, all within the 32 bytes.
    if (!needs(p, 32))
        return;
    KaAcqChannelConfig *ch = acqChannel(p.u16(0));
    if (!ch)
        return;
    ch->setEnabled(p.u8(2) & 1);
    // The measurement records that follow rebuild the channel's measurements,
    // so the new type's default groups are not built only to be dropped.
    ch->removeAllMeasGroups();
    ch->setType(&KaAcqChannelTypes::fromCode(p.u16(4)), false);
    applyNumberedRef(ch->inhEvtRef(), p, 8);
    applyNumberedRef(ch->tmEvtRef(), p, 12);
    applyAcqChRef(ch->phaseTrigRef(), p, 24);
    applyAcqChRef(ch->secChRef(), p, 16);
}

void KaConfigRecordDecoder::sensor(const KaByteReader &p)
{
    if (!needs(p, 72))
        return;
    KaAcqChannelConfig *ch = acqChannel(p.u16(0));
    if (!ch || !ch->sensor())
        return;
    KaAcqSensorConfig *s = ch->sensor();
    // An unknown code keeps the current connection type rather than clearing it.
    if (const KaAcqSensorConType *con = KaAcqSensorConTypes::fromCode(p.u16(4)))
        s->setConType(con);
    // Scale factor and offset are taken only when the word at 8 is 1; otherwise the sensor keeps
    // its current ones.
    if (p.u16(8) == 1) {
        setFinite(p.f32(12), [s](double v) { s->setScaleFactor(v); });
        setFinite(p.f32(16), [s](double v) { s->setOffset(v); });
    }
    setFinite(p.f32(60), [s](double v) { s->setMaxValue(v); });
    setFinite(p.f32(56), [s](double v) { s->setMinValue(v); });
    const quint8 flags = p.u8(6);
    // Flag bit 0 turns the short check on and bit 1 the open check; their values are applied only
    // when finite.
    s->shortCheck()->setEnabled(flags & 1);
    setFinite(p.f32(64), [s](double v) { s->shortCheck()->setValue(v); });
    s->openCheck()->setEnabled(flags & 2);
    setFinite(p.f32(68), [s](double v) { s->openCheck()->setValue(v); });
}

void KaConfigRecordDecoder::phaseTrig(const KaByteReader &p)
{
    if (!needs(p, 16))
        return;
    KaAcqChannelConfig *ch = acqChannel(p.u16(0));
    KaAcqChannelPhaseTrigConfig *pt = ch ? ch->phaseTrig() : nullptr;
    if (!pt)
        return;
    pt->setEventsPerRev(u32AsInt(p, 4));
    setFinite(p.f32(8), [pt](double v) { pt->threshold()->setValue(v); });
    setFinite(p.f32(12), [pt](double v) { pt->threshold()->setHystValue(v); });
    if (const KaAcqChannelPhaseTrigPolarity *pol
        = KaAcqChannelPhaseTrigPolarities::fromCode(p.u16(2)))
        pt->setPolarity(pol);
    // Only a record of at least 20 bytes carries the publish flag; a 16-byte record leaves it
    // unchanged.
    if (p.size() >= 20)
        pt->setPubEnabled(p.u8(16) & 1);
}

void KaConfigRecordDecoder::position(const KaByteReader &p)
{
    if (!needs(p, 8))
        return;
    KaAcqChannelConfig *ch = acqChannel(p.u16(0));
    KaAcqChannelPositionConfig *pos = ch ? ch->position() : nullptr;
    if (!pos)
        return;
    setFinite(p.f32(4), [pos](double v) { pos->setZeroPos(v); });
    // An unknown direction code keeps the current direction.
    if (const KaAcqChannelPositionNormalDirection *dir
        = KaAcqChannelPositionNormalDirections::fromCode(p.u16(2)))
        pos->setNormalDirection(dir);
}

void KaConfigRecordDecoder::measurement(const KaByteReader &p)
{
    if (!needs(p, 88))
        return;
    KaAcqChannelConfig *ch = acqChannel(p.u16(0));
    if (!ch)
        return;
    const int number = p.u16(2);
    const KaMeasType *type = KaMeasTypes::fromCode(p.u16(4));
    // A missing measurement is created by adding a whole group: the first group type of this
    // channel that offers the record's measurement type, or else the unknown group type. The
    // measurement is then looked up again by number.
    KaMeasConfig *meas = ch->measByNumber(number);
    if (!meas) {
        const KaMeasGroupType *groupType = &KaAcqChannelTypes::unknownMeasGroupType();
        for (const KaMeasGroupType *candidate : ch->measGroupTypes()) {
            if (candidate->measTypes().contains(type)) {
                groupType = candidate;
                break;
            }
        }
        ch->addMeasGroup(groupType, true);
        meas = ch->measByNumber(number);
    }
    const KaMeasType &unknown = KaMeasTypes::unknown();
    // The measurement must now exist and share the record's type, unless it is still of unknown
    // type. Otherwise the mismatch stops the whole parse.
    if (!meas || (*meas->measType() != *type && meas->measType() != &unknown)) {
        m_err.keepFirst(KaErrors::measTypesMismatch());
        return;
    }
    const quint16 paramCode = p.u16(10);
    // A parameter code of 0, or an unknown code, leaves the parameter as it is; measurements
    // without a parameter type ignore it.
    if (meas->paramType() && paramCode != 0) {
        if (const KaMeasParameterType *param = KaMeasParameterTypes::fromCode(paramCode))
            meas->setParamType(param);
    }
    setFinite(p.f32(12), [meas](double v) { meas->setMinValue(v); });
    setFinite(p.f32(16), [meas](double v) { meas->setMaxValue(v); });
    setFinite(p.f32(20), [meas](double v) { meas->setClampValue(v); });
    // The base value at 24 is an f64. Its enable bit is bit 1 of the byte at 8, and both apply
    // only to types that support a base value.
    if (meas->isBaseValueSupported()) {
        setFinite(p.f64(24), [meas](double v) { meas->setBaseValue(v); });
        meas->setBaseValueEnabled(p.u8(8) & 2);
    }
    setFinite(p.f32(32), [meas](double v) { meas->setChangeThreshold(v); });
    setFinite(p.f32(36), [meas](double v) { meas->setTripMultiplier(v); });
    // High-pass filter: enable byte at 56, frequency at 60. The low-pass filter uses 72 and 76.
    // Each applies only when the measurement has that filter.
    if (KaMeasFilterConfig *hp = meas->filterHp()) {
        hp->setEnabled(p.u8(56) & 1);
        setFinite(p.f32(60), [hp](double v) { hp->setFreq(v); });
    }
    if (KaMeasFilterConfig *lp = meas->filterLp()) {
        lp->setEnabled(p.u8(72) & 1);
        setFinite(p.f32(76), [lp](double v) { lp->setFreq(v); });
    }
    const double nx = p.f32(40);
    // Applies only to harmonic types, and only when finite and positive; 0 or a negative value
    // keeps the current one.
    if (meas->measType()->isHarmonic() && std::isfinite(nx) && nx > 0)
        meas->setNx(nx);
}

void KaConfigRecordDecoder::setpoint(const KaByteReader &p)
{
    if (!needs(p, 24))
        return;
    // Channel and measurement number address the measurement directly; setpoint records never
    // create one.
    KaMeasConfig *meas = m_root->acqConfig()->channelMeas(p.u16(0), p.u16(2));
    if (!meas)
        return;
    const quint16 which = p.u16(4);
    // Only codes 1 (alert) and 2 (danger) name a setpoint; any other code skips the record.
    KaSetpointConfig *sp = which == 1 ? meas->alertSetpoint()
            : which == 2              ? meas->dangerSetpoint()
                                      : nullptr;
    if (!sp)
        return;
    sp->setCondType(&KaSetpointConditionTypes::fromCode(p.u16(6)));
    setFinite(p.f32(8), [sp](double v) { sp->upper()->setValue(v); });
    setFinite(p.f32(12), [sp](double v) { sp->upper()->setHystValue(v); });
    setFinite(p.f32(16), [sp](double v) { sp->under()->setValue(v); });
    setFinite(p.f32(20), [sp](double v) { sp->under()->setHystValue(v); });
}

void KaConfigRecordDecoder::event(const KaByteReader &p)
{
    if (!needs(p, 8))
        return;
    // The element count is at 6. Each element takes 8 bytes from offset 8, so 3 elements need 32
    // bytes.
    const int count = p.u16(6);
    if (!needs(p, 8 + 8 * count))
        return;
    // A postfix sequence is well-formed when every gate finds its operands and
    // exactly one element is left at the end. Only the element count bounds a
    // scheme: it is built and walked without recursion. Checked before the
    // tree changes.
    int operands = 0;
    // Simulates the operand stack in order: a leaf adds one, and a gate with n inputs takes n and
    // adds one. Example: leaf, leaf, two-input gate gives 1, then 2, then 2 - 2 + 1 = 1. A gate
    // placed first finds 0 operands and fails.
    for (int i = 0; i < count; ++i) {
        const KaLogicElementType *t = KaLogicScheme::elementTypeFromCode(p.u8(8 + 8 * i));
        // Unknown codes are skipped here as in buildScheme(), so both count the same elements.
        if (!t)
            continue;
        if (t->inputsCount() > operands) {
            m_err.keepFirst(KaErrors::invalidCfgBlockDataSize());
            return;
        }
        operands += 1 - t->inputsCount();
    }
    if (operands > 1) {
        m_err.keepFirst(KaErrors::invalidCfgBlockDataSize());
        return;
    }

    KaEventsConfig *events = m_root->eventsConfig();
    const int number = p.u16(0);
    KaEventConfig *ev = events->eventByNumber(number);
    // A number seen before reuses that event and empties its scheme; a new number adds an event
    // with that number.
    if (!ev) {
        ev = events->addEvent();
        ev->setNumber(number);
    } else {
        ev->scheme()->clear();
    }
    ev->setEnabled(p.u8(2) & 1);
    if (!buildScheme(ev->scheme(), p, count))
        m_err.keepFirst(KaErrors::invalidCfgBlockDataSize());
}

// Elements come in postfix order; taken from the last, each gate's slots are
// filled from its last slot to its first. The path from the base element to
// the gate being filled is kept here, so no walk of the tree is needed.
bool KaConfigRecordDecoder::buildScheme(KaLogicScheme *scheme, const KaByteReader &p, int count)
{
    struct Open
    {
        KaLogicElementConfig *gate;
        int slot;
    };
    QVector<Open> path;
    bool placedBase = false;
    // Example for leaf A, leaf B, gate G. G becomes the base, with open slot 1. B fills slot 1,
    // which drops to 0. A fills slot 0, which drops to -1, so G is removed from the path, which is
    // then empty.
    for (int i = count - 1; i >= 0; --i) {
        const int off = 8 + 8 * i;
        const quint8 code = p.u8(off);
        const KaLogicElementType *type = KaLogicScheme::elementTypeFromCode(code);
        if (!type)
            continue;
        KaLogicElementConfig *e = nullptr;
        if (path.isEmpty()) {
            if (placedBase)
                return false; // an operand with nowhere to go
            e = scheme->setBaseElement(type);
            placedBase = true;
        } else {
            e = scheme->insertElement(path.last().gate, path.last().slot, type);
        }
        if (!e)
            return false;
        // The element code also selects the condition kind; an unknown kind keeps the element's
        // current one. Each kind's reference starts two bytes into its element.
        if (auto *cond = qobject_cast<KaLogicElementConfigMeasCond *>(e)) {
            if (const KaMeasCondType *kind = KaMeasCondTypes::fromCode(code))
                cond->setCondType(kind);
            applyMeasRef(cond->measRef(), p, off + 2);
        } else if (auto *din = qobject_cast<KaLogicElementConfigDin *>(e)) {
            applyNumberedRef(din->dinRef(), p, off + 2);
        } else if (auto *evt = qobject_cast<KaLogicElementConfigEvent *>(e)) {
            applyNumberedRef(evt->eventRef(), p, off + 2);
        }
        // A gate opens at its last slot, matching the walk from the last element.
        if (e->inputsCount() > 0) {
            path.append({e, e->inputsCount() - 1});
            continue;
        }
        // A leaf closes its slot; climb past every gate that is now full.
        while (!path.isEmpty() && --path.last().slot < 0)
            path.removeLast();
    }
    // Gates left with empty slots mean missing operands.
    return path.isEmpty();
}

void KaConfigRecordDecoder::string(const KaByteReader &p)
{
    if (!needs(p, 5))
        return;
    const int index = p.u16(0);
    if (index >= stringTableSize)
        return; // no reference can name it
    const QString text = p.utf8(4);
    // A string without text is not stored, so references to its index stay invalid.
    if (text.isEmpty())
        return;
    // The table grows with empty slots up to index, so strings may arrive in any index order. A
    // later record for the same index replaces the earlier one.
    while (m_strings.size() <= index)
        m_strings.append(QString());
    m_strings[index] = text;
}

void KaConfigRecordDecoder::din(const KaByteReader &p)
{
    if (!needs(p, 4))
        return;
    if (KaDinChannelConfig *in = dinChannel(p.u16(0)))
        in->setEnabled(p.u8(2) & 1);
}

void KaConfigRecordDecoder::relay(const KaByteReader &p)
{
    // The two references at 16 and 20 each read four bytes, so the full form needs 24.
    if (!needs(p, 20) || p.size() < 24)
        return; // 20 to 23 bytes: an older short form, skipped
    KaDoutChannelConfig *out = relayChannel(&KaDoutChannelTypes::fromCode(p.u16(2)), p.u16(0));
    if (!out)
        return;
    // Flag bits: 0 enabled, 1 normally energized, 2 initial state, 3 latching, 4 manual control.
    const quint32 flags = p.u32(4);
    out->setEnabled(flags & 1);
    out->setNormOpState(flags & 2 ? &KaDoutNormalOpStates::normEnergized()
                                  : &KaDoutNormalOpStates::normDeEnergized());
    out->setInitialState(flags & 4);
    out->setLatching(flags & 8);
    out->setManualCtl(flags & 16);
    // Both delays are clamped to INT_MAX by u32AsInt().
    out->setOnDelay(u32AsInt(p, 8));
    out->setOffDelay(u32AsInt(p, 12));
    applyNumberedRef(out->ctlEvtRef(), p, 16);
    applyNumberedRef(out->rstEvtRef(), p, 20);
}

void KaConfigRecordDecoder::wfSource(const KaByteReader &p)
{
    if (!needs(p, 96))
        return;
    if (p.u16(2) != 1 || p.u16(6) != 1)
        return;
    // Sources are appended, not looked up by number as events are.
    KaWaveformSrcConfig *src = m_root->waveformsConfig()->addWfSrc();
    src->setNumber(p.u16(0));
    src->setEnabled(p.u8(4) & 1);
    src->setChsMask(p.u32(12));
    setFinite(p.f32(16), [src](double v) { src->setDuration(v); });
    setFinite(p.f32(20), [src](double v) { src->setDelay(v); });
    applyNumberedRef(src->eventRef(), p, 32);
}

void KaConfigRecordDecoder::dataExchange(const KaByteReader &p)
{
    if (!needs(p, 4))
        return;
    // Bit 0 of the first byte sets publishing. Every channel hears the change through the signal
    // connected in KaChannelConfig.
    m_root->exchConfig()->setPubEnabled(p.u8(0) & 1);
}

} // namespace TkMeas
