/*
 * Serializes configuration records for the simulated module. Payload builders place each record
 * type's fields at fixed byte offsets in a KaSimImage, and Records appends each one as a 4-byte
 * header (type, payload length) followed by the payload padded to a 4-byte boundary. Small
 * reference forms of 2, 4 and 6 bytes come from refBytes, eventRefBytes, acqChRefBytes and
 * measRefBytes and are embedded by the channel, event, relay and waveform-source payloads. Records
 * methods return *this, so a configuration is built as a chain ending with end(). recordWithLength
 * and raw can write a header that disagrees with its bytes, or bytes with no header.
 */
#include "tools/kamodule-sim/kasimconfigrecords.h"

#include "tools/kamodule-sim/kasimimage.h"

namespace KaSimCfg {

QByteArray refBytes(const Ref &r)
{
    // Byte 0 holds the flags and byte 1 the index; each is truncated to one byte.
    QByteArray b(2, '\0');
    b[0] = char(r.flags);
    b[1] = char(r.index);
    return b;
}

QByteArray eventRefBytes(const EventRef &r)
{
    KaSimImage img(4);
    img.setBytes(0, refBytes(r.ref));
    img.setU16(2, r.number);
    return img.data();
}

QByteArray dinRefBytes(const DinRef &r)
{
    // A digital-input reference has the same 4-byte layout as an event reference.
    return eventRefBytes({r.ref, r.number});
}

QByteArray acqChRefBytes(const AcqChRef &r)
{
    // Six bytes; byte 3 is not written.
    KaSimImage img(6);
    img.setBytes(0, refBytes(r.ref));
    img.setU8(2, r.channel);
    img.setU16(4, r.typeCode);
    return img.data();
}

QByteArray measRefBytes(const MeasRef &r)
{
    KaSimImage img(6);
    img.setBytes(0, refBytes(r.ref));
    img.setU8(2, r.channel);
    img.setU8(3, r.measNum);
    img.setU16(4, r.typeCode);
    return img.data();
}

// The caller gives the condition kind and the operand is a 6-byte measurement reference.
// eventState uses 8 and dinState uses 9, with 4-byte operands that eventPayload later pads to 6.
LogicElem LogicElem::cond(quint8 kind, const MeasRef &m)
{
    return {kind, measRefBytes(m)};
}

LogicElem LogicElem::eventState(const EventRef &e)
{
    return {8, eventRefBytes(e)};
}

LogicElem LogicElem::dinState(const DinRef &d)
{
    return {9, dinRefBytes(d)};
}

Records &Records::record(quint16 type, const QByteArray &payload)
{
    KaSimImage img(4);
    img.setU16(0, type);
    img.setU16(2, quint16(payload.size()));
    img.setBytes(4, payload);
    // The header is 4 bytes, and the payload is rounded up to a multiple of 4, while the length
    // field keeps the unpadded size. A payload of 5 gives 12 bytes, a payload of 4 gives 8, and an
    // empty one gives 4.
    img.resize((payload.size() + 7) & ~3);
    m_data.append(img.data());
    return *this;
}

Records &Records::recordWithLength(quint16 type, quint16 len, const QByteArray &bytes)
{
    // No padding is added and the length comes from the caller, so the header can state a length
    // other than bytes.size().
    KaSimImage img(4);
    img.setU16(0, type);
    img.setU16(2, len);
    img.setBytes(4, bytes);
    m_data.append(img.data());
    return *this;
}

// Appended as is, with no header or padding.
Records &Records::raw(const QByteArray &bytes)
{
    m_data.append(bytes);
    return *this;
}

Records &Records::moduleName(const QString &name)
{
    return record(ModuleName, name.toUtf8());
}

Records &Records::string(quint16 index, const QString &text)
{
    return record(String, namePayload(index, 0, text));
}

// The name carries no terminator; the record header's length field bounds it.
QByteArray Records::namePayload(quint16 key1, quint16 key2, const QString &name)
{
    KaSimImage img(4);
    img.setU16(0, key1);
    img.setU16(2, key2);
    img.setBytes(4, name.toUtf8());
    return img.data();
}

QByteArray Records::channelPayload(const Channel &c)
{
    // Thirty-two bytes: 4-byte event references at 8 and 12, and 6-byte channel references at 16
    // and 24, each followed by 2 unwritten bytes.
    KaSimImage img(32);
    img.setU16(0, c.ch);
    img.setU8(2, c.enabled ? 1 : 0);
    img.setU16(4, c.typeCode);
    img.setBytes(8, eventRefBytes(c.inhEvt));
    img.setBytes(12, eventRefBytes(c.tmEvt));
    img.setBytes(16, acqChRefBytes(c.secChRef));
    img.setBytes(24, acqChRefBytes(c.phaseTrigRef));
    return img.data();
}

Records &Records::channel(const Channel &c)
{
    return record(AcqChannel, channelPayload(c));
}

Records &Records::channelName(quint16 ch, const QString &name)
{
    return record(AcqChannelName, namePayload(ch, 0, name));
}

QByteArray Records::sensorPayload(const SensorRec &s)
{
    KaSimImage img(72);
    img.setU16(0, s.ch);
    img.setU16(4, s.conType);
    // Short-circuit detection is bit 0 and open-circuit detection is bit 1.
    img.setU8(6, quint8((s.shortEn ? 1 : 0) | (s.openEn ? 2 : 0)));
    img.setU16(8, s.convFlag);
    img.setF32(12, s.scale);
    img.setF32(16, s.offset);
    img.setF32(56, s.minValue);
    img.setF32(60, s.maxValue);
    img.setF32(64, s.shortValue);
    img.setF32(68, s.openValue);
    return img.data();
}

Records &Records::sensor(const SensorRec &s)
{
    return record(Sensor, sensorPayload(s));
}

QByteArray Records::phaseTrigPayload(const PhaseTrigRec &p)
{
    // A negative pubFlags gives a 16-byte payload without the field; otherwise it is 20 bytes,
    // with the flags byte at 16.
    KaSimImage img(p.pubFlags >= 0 ? 20 : 16);
    img.setU16(0, p.ch);
    img.setU16(2, p.polarity);
    img.setU32(4, p.eventsPerRev);
    img.setF32(8, p.threshold);
    img.setF32(12, p.hyst);
    if (p.pubFlags >= 0)
        img.setU8(16, quint8(p.pubFlags));
    return img.data();
}

Records &Records::phaseTrig(const PhaseTrigRec &p)
{
    return record(PhaseTrig, phaseTrigPayload(p));
}

QByteArray Records::positionPayload(const PositionRec &p)
{
    KaSimImage img(8);
    img.setU16(0, p.ch);
    img.setU16(2, p.direction);
    img.setF32(4, p.zeroPos);
    return img.data();
}

Records &Records::position(const PositionRec &p)
{
    return record(Position, positionPayload(p));
}

QByteArray Records::measPayload(const Meas &m)
{
    KaSimImage img(88);
    img.setU16(0, m.ch);
    img.setU16(2, m.num);
    img.setU16(4, m.typeCode);
    // Relative is bit 1 of byte 8; bit 0 is never set here.
    img.setU8(8, m.relative ? 2 : 0);
    img.setU16(10, m.paramType);
    img.setF32(12, m.minValue);
    img.setF32(16, m.maxValue);
    img.setF32(20, m.clamp);
    // The base value is the only f64 field and occupies 24..31.
    img.setF64(24, m.baseValue);
    img.setF32(32, m.changeThreshold);
    img.setF32(36, m.tripMultiplier);
    img.setF32(40, m.nx);
    img.setU8(56, m.hpEnabled ? 1 : 0);
    img.setF32(60, m.hpFreq);
    img.setU8(72, m.lpEnabled ? 1 : 0);
    img.setF32(76, m.lpFreq);
    return img.data();
}

Records &Records::measurement(const Meas &m)
{
    return record(Measurement, measPayload(m));
}

Records &Records::measName(quint16 ch, quint16 num, const QString &name)
{
    return record(MeasName, namePayload(ch, num, name));
}

QByteArray Records::setpointPayload(const SetpointRec &s)
{
    KaSimImage img(24);
    img.setU16(0, s.ch);
    img.setU16(2, s.num);
    img.setU16(4, s.which);
    img.setU16(6, s.cond);
    img.setF32(8, s.upper);
    img.setF32(12, s.upperHyst);
    img.setF32(16, s.under);
    img.setF32(20, s.underHyst);
    return img.data();
}

Records &Records::setpoint(const SetpointRec &s)
{
    return record(Setpoint, setpointPayload(s));
}

QByteArray Records::eventPayload(const EventRec &e)
{
    // An 8-byte head is followed by 8 bytes per element: 2 elements give 24 bytes.
    KaSimImage img(8);
    img.setU16(0, e.number);
    img.setU8(2, e.enabled ? 1 : 0);
    // countOverride can make the count field disagree with the elements written.
    img.setU16(6, quint16(e.countOverride >= 0 ? e.countOverride : e.elems.size()));
    for (int i = 0; i < e.elems.size(); ++i) {
        const int off = 8 + 8 * i;
        img.setU8(off, e.elems.at(i).code);
        img.setU8(off + 1, 0);
        // A 6-byte measurement reference fills the operand exactly; 4-byte event and input
        // references get two zero bytes.
        img.setBytes(off + 2, e.elems.at(i).operand.left(6).leftJustified(6, '\0'));
    }
    return img.data();
}

Records &Records::event(const EventRec &e)
{
    return record(Event, eventPayload(e));
}

Records &Records::eventName(quint16 number, const QString &name)
{
    return record(EventName, namePayload(number, 0, name));
}

Records &Records::din(quint16 index, bool enabled)
{
    KaSimImage img(4);
    img.setU16(0, index);
    // Four bytes: the index word, then the enabled byte at 2.
    img.setU8(2, enabled ? 1 : 0);
    return record(Din, img.data());
}

Records &Records::dinName(quint16 index, const QString &name)
{
    return record(DinName, namePayload(index, 0, name));
}

QByteArray Records::relayPayload(const RelayRec &r)
{
    KaSimImage img(24);
    img.setU16(0, r.index);
    img.setU16(2, r.type);
    img.setU32(4, r.flags);
    img.setU32(8, r.onDelay);
    img.setU32(12, r.offDelay);
    img.setBytes(16, eventRefBytes(r.ctlEvt));
    img.setBytes(20, eventRefBytes(r.rstEvt));
    return img.data();
}

Records &Records::relay(const RelayRec &r)
{
    return record(Relay, relayPayload(r));
}

Records &Records::relayName(quint16 index, quint16 type, const QString &name)
{
    return record(RelayName, namePayload(index, type, name));
}

QByteArray Records::wfSourcePayload(const WfSourceRec &w)
{
    // Ninety-six bytes, of which only the fields up to the event reference at 32..35 are written.
    KaSimImage img(96);
    img.setU16(0, w.number);
    img.setU16(2, w.word2);
    img.setU8(4, w.enabled ? 1 : 0);
    img.setU16(6, w.word6);
    img.setU32(12, w.chMask);
    img.setF32(16, w.duration);
    img.setF32(20, w.delay);
    img.setBytes(32, eventRefBytes(w.eventRef));
    return img.data();
}

Records &Records::wfSource(const WfSourceRec &w)
{
    return record(WfSource, wfSourcePayload(w));
}

Records &Records::wfSourceName(quint16 number, const QString &name)
{
    return record(WfSourceName, namePayload(number, 0, name));
}

Records &Records::dataExchange(bool pubEnabled)
{
    QByteArray b(4, '\0');
    // Only byte 0 carries a value; the rest of the 4 bytes are zero.
    b[0] = char(pubEnabled ? 1 : 0);
    return record(DataExchange, b);
}

Records &Records::end()
{
    // An empty payload gives a 4-byte header with length 0.
    return record(End, {});
}

} // namespace KaSimCfg
