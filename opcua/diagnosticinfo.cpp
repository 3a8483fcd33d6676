/*
 * Binary DiagnosticInfo codec: a mask byte marks the present fields, the integer fields count as
 * absent at -1 and the text at null, and an inner DiagnosticInfo nests through a shared pointer.
 * Encode and decode both put locale before localizedText, so the two sides keep that order.
 */
#include "opcua/diagnosticinfo.h"

#include "opcua/binaryreader.h"
#include "opcua/binarywriter.h"

namespace OpcUa {

void DiagnosticInfo::encode(BinaryWriter &w) const
{
    quint8 mask = 0;
    if (symbolicId >= 0)
        mask |= 0x01;
    if (namespaceUri >= 0)
        mask |= 0x02;
    if (localizedText >= 0)
        mask |= 0x04;
    if (locale >= 0)
        mask |= 0x08;
    // A null string leaves the bit clear; an empty but non-null one is still written.
    if (!additionalInfo.isNull())
        mask |= 0x10;
    if (hasInnerStatusCode)
        mask |= 0x20;
    if (inner)
        mask |= 0x40;
    w.writeByte(mask);
    if (mask & 0x01)
        w.writeInt32(symbolicId);
    if (mask & 0x02)
        w.writeInt32(namespaceUri);
    if (mask & 0x08)
        w.writeInt32(locale);
    if (mask & 0x04)
        w.writeInt32(localizedText);
    if (mask & 0x10)
        w.writeString(additionalInfo);
    if (mask & 0x20)
        w.writeUInt32(innerStatusCode.code());
    if (mask & 0x40)
        inner->encode(w);
}

DiagnosticInfo DiagnosticInfo::decode(BinaryReader &r)
{
    DiagnosticInfo d;
    const DepthGuard guard(r);
    // Past the reader's nesting bound, nothing is read and an empty record is returned.
    if (!guard.ok())
        return d;
    const quint8 mask = r.readByte();
    if (mask & 0x01)
        d.symbolicId = r.readInt32();
    if (mask & 0x02)
        d.namespaceUri = r.readInt32();
    if (mask & 0x08)
        d.locale = r.readInt32();
    if (mask & 0x04)
        d.localizedText = r.readInt32();
    if (mask & 0x10)
        d.additionalInfo = r.readString();
    if (mask & 0x20) {
        d.hasInnerStatusCode = true;
        d.innerStatusCode = StatusCode(r.readUInt32());
    }
    // Recursion stops as soon as the reader has failed, and a nested record is attached only when
    // it decoded without failure.
    if ((mask & 0x40) && r.ok()) {
        DiagnosticInfo in = decode(r);
        if (r.ok())
            d.inner = std::make_shared<DiagnosticInfo>(std::move(in));
    }
    return d;
}

void DiagnosticInfo::skipArray(BinaryReader &r)
{
    const int n = r.readArrayLength(1);
    // Stops at the first read failure; the records read are dropped.
    for (int i = 0; i < n && r.ok(); ++i)
        decode(r);
}

bool DiagnosticInfo::operator==(const DiagnosticInfo &o) const
{
    // additionalInfo's nullness is compared on its own because QString equality treats null and
    // empty as equal, while encode tells them apart.
    if (symbolicId != o.symbolicId || namespaceUri != o.namespaceUri || locale != o.locale
        || localizedText != o.localizedText || additionalInfo != o.additionalInfo
        || additionalInfo.isNull() != o.additionalInfo.isNull()
        || hasInnerStatusCode != o.hasInnerStatusCode || innerStatusCode != o.innerStatusCode)
        return false;
    if (bool(inner) != bool(o.inner))
        return false;
    return !inner || *inner == *o.inner;
}

} // namespace OpcUa
