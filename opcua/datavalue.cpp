/*
 * Binary DataValue codec: a leading mask byte says which parts follow, and encode and decode walk
 * the parts in the same order, so a value survives a round trip. Decode clamps picoseconds and
 * returns an empty value when the reader fails, so callers only need to check r.ok().
 */
#include "opcua/datavalue.h"

#include "opcua/binaryreader.h"
#include "opcua/binarywriter.h"

namespace OpcUa {

void DataValue::encode(BinaryWriter &w) const
{
    quint8 mask = 0;
    if (hasValue)
        mask |= 0x01;
    if (hasStatus)
        mask |= 0x02;
    if (hasSourceTimestamp)
        mask |= 0x04;
    if (hasServerTimestamp)
        mask |= 0x08;
    if (hasSourcePicoseconds)
        mask |= 0x10;
    if (hasServerPicoseconds)
        mask |= 0x20;
    // The parts follow in field order, not bit order: the source picoseconds (0x10) come right
    // after the source timestamp and before the server timestamp (0x08).
    w.writeByte(mask);
    if (hasValue)
        value.encode(w);
    if (hasStatus)
        w.writeUInt32(status.code());
    if (hasSourceTimestamp)
        w.writeInt64(sourceTimestamp);
    if (hasSourcePicoseconds)
        w.writeUInt16(sourcePicoseconds);
    if (hasServerTimestamp)
        w.writeInt64(serverTimestamp);
    if (hasServerPicoseconds)
        w.writeUInt16(serverPicoseconds);
}

DataValue DataValue::decode(BinaryReader &r)
{
    DataValue d;
    // When the guard refuses another level of nesting, an empty value is returned without reading
    // the mask.
    const DepthGuard guard(r);
    if (!guard.ok())
        return d;
    const quint8 mask = r.readByte();
    d.hasValue = mask & 0x01;
    d.hasStatus = mask & 0x02;
    d.hasSourceTimestamp = mask & 0x04;
    d.hasServerTimestamp = mask & 0x08;
    d.hasSourcePicoseconds = mask & 0x10;
    d.hasServerPicoseconds = mask & 0x20;
    if (d.hasValue)
        d.value = Variant::decode(r);
    if (d.hasStatus)
        d.status = StatusCode(r.readUInt32());
    if (d.hasSourceTimestamp)
        d.sourceTimestamp = r.readInt64();
    // Values above 9999 are cut to 9999; e.g. 12000 decodes as 9999.
    if (d.hasSourcePicoseconds)
        d.sourcePicoseconds = qMin<quint16>(r.readUInt16(), 9999);
    if (d.hasServerTimestamp)
        d.serverTimestamp = r.readInt64();
    if (d.hasServerPicoseconds)
        d.serverPicoseconds = qMin<quint16>(r.readUInt16(), 9999);
    // Any read failure, even inside the nested Variant, discards every part read so far.
    return r.ok() ? d : DataValue();
}

bool DataValue::operator==(const DataValue &o) const
{
    return hasValue == o.hasValue && hasStatus == o.hasStatus
            && hasSourceTimestamp == o.hasSourceTimestamp
            && hasServerTimestamp == o.hasServerTimestamp
            && hasSourcePicoseconds == o.hasSourcePicoseconds
            && hasServerPicoseconds == o.hasServerPicoseconds && value == o.value
            && status == o.status && sourceTimestamp == o.sourceTimestamp
            && sourcePicoseconds == o.sourcePicoseconds && serverTimestamp == o.serverTimestamp
            && serverPicoseconds == o.serverPicoseconds;
}

} // namespace OpcUa
