/*
 * Keeps a Variant's values in the one store that storeOf picks for its built-in type. Int32 values
 * have their own vector, and the other integers are widened to qint64. Float and Double are held
 * as double, and strings and byte strings as byte arrays. Every structured type is kept as its
 * encoded bytes, with an offset table marking each element. decode checks the mask byte, reads a
 * scalar or an array through decodeElement and validates any dimensions, while encode writes the
 * same layout back out of the store. length, the typed accessors and operator== all rely on only
 * the current type's store being filled.
 */
#include "opcua/variant.h"

#include "opcua/binaryreader.h"
#include "opcua/binarywriter.h"
#include "opcua/datavalue.h"
#include "opcua/diagnosticinfo.h"
#include "opcua/extensionobject.h"
#include "opcua/nodeid.h"
#include "opcua/statuscode.h"

#include <QtEndian>

namespace OpcUa {

namespace {

// Smallest encoded size of one element, for the array length check.
int minElementSize(BuiltinType t)
{
    // Default 1 covers Boolean, the byte types and the types that begin with a mask byte.
    // QualifiedName's 6 is a 2-byte namespace index plus a 4-byte string length. ExtensionObject's
    // 3 is a two-byte node id plus an encoding byte.
    switch (t) {
    case BuiltinType::Int16:
    case BuiltinType::UInt16:
    case BuiltinType::NodeId:
    case BuiltinType::ExpandedNodeId:
        return 2;
    case BuiltinType::Int32:
    case BuiltinType::UInt32:
    case BuiltinType::Float:
    case BuiltinType::String:
    case BuiltinType::ByteString:
    case BuiltinType::XmlElement:
    case BuiltinType::StatusCode:
        return 4;
    case BuiltinType::Int64:
    case BuiltinType::UInt64:
    case BuiltinType::Double:
    case BuiltinType::DateTime:
        return 8;
    case BuiltinType::Guid:
        return 16;
    case BuiltinType::QualifiedName:
        return 6;
    case BuiltinType::ExtensionObject:
        return 3;
    default:
        return 1;
    }
}

} // namespace

Variant::Store Variant::storeOf(BuiltinType t)
{
    switch (t) {
    case BuiltinType::Null:
        return Store::None;
    // Int32 has its own vector so that a whole array can be copied as one block and converted in
    // place.
    case BuiltinType::Int32:
        return Store::Int32;
    case BuiltinType::Boolean:
    case BuiltinType::SByte:
    case BuiltinType::Byte:
    case BuiltinType::Int16:
    case BuiltinType::UInt16:
    case BuiltinType::UInt32:
    case BuiltinType::Int64:
    case BuiltinType::UInt64:
    case BuiltinType::DateTime:
    case BuiltinType::StatusCode:
        // Every type here fits a qint64: UInt32 and StatusCode unchanged, UInt64 by bit pattern.
        return Store::Integer;
    case BuiltinType::Float:
    case BuiltinType::Double:
        return Store::Real;
    case BuiltinType::String:
    case BuiltinType::ByteString:
    case BuiltinType::XmlElement:
        return Store::Bytes;
    default:
        // Guid, node ids, names, texts, extension objects, data values, variants and diagnostics
        // are kept as raw encoded bytes.
        return Store::Encoded;
    }
}

Variant Variant::fromBoolean(bool v)
{
    // Stored like the other integers, as 0 or 1.
    return fromInteger(BuiltinType::Boolean, v ? 1 : 0);
}

Variant Variant::fromInt32(qint32 v)
{
    Variant x;
    x.m_type = BuiltinType::Int32;
    // A scalar is a one-element store with m_array left false.
    x.m_int32.append(v);
    return x;
}

Variant Variant::fromUInt32(quint32 v)
{
    return fromInteger(BuiltinType::UInt32, v);
}

Variant Variant::fromDouble(double v)
{
    Variant x;
    x.m_type = BuiltinType::Double;
    x.m_reals.append(v);
    return x;
}

Variant Variant::fromString(const QString &v)
{
    Variant x;
    x.m_type = BuiltinType::String;
    // Held as UTF-8, the bytes that go on the wire.
    x.m_bytes.append(v.toUtf8());
    return x;
}

Variant Variant::fromInt32Array(const QVector<qint32> &v)
{
    Variant x;
    x.m_type = BuiltinType::Int32;
    x.m_array = true;
    x.m_int32 = v;
    return x;
}

Variant Variant::fromDoubleArray(const QVector<double> &v)
{
    Variant x;
    x.m_type = BuiltinType::Double;
    x.m_array = true;
    x.m_reals = v;
    return x;
}

Variant Variant::fromInteger(BuiltinType type, qint64 v)
{
    Variant x;
    // A type outside the integer store yields a null variant, not an error.
    if (storeOf(type) != Store::Integer)
        return x;
    x.m_type = type;
    x.m_ints.append(v);
    return x;
}

Variant Variant::fromEncoded(BuiltinType type, const QByteArray &encoded)
{
    Variant x;
    if (storeOf(type) != Store::Encoded)
        return x;
    x.m_type = type;
    // The offsets {0, size} make the whole buffer one element. It must hold exactly one encoding
    // of type, since nothing here checks it.
    x.m_offsets = {0, encoded.size()};
    x.m_encoded = encoded;
    return x;
}

int Variant::length() const
{
    switch (storeOf(m_type)) {
    case Store::None:
        return 0;
    case Store::Int32:
        return m_int32.size();
    case Store::Integer:
        return m_ints.size();
    case Store::Real:
        return m_reals.size();
    case Store::Bytes:
        return m_bytes.size();
    case Store::Encoded:
        // n elements take n+1 offsets, with element i spanning offsets[i] to offsets[i+1].
        return m_offsets.isEmpty() ? 0 : m_offsets.size() - 1;
    }
    return 0;
}

bool Variant::toBoolean(bool *v) const
{
    if (!isScalarOf(BuiltinType::Boolean))
        return false;
    *v = m_ints.first() != 0;
    return true;
}

bool Variant::toDouble(double *v) const
{
    if (!isScalarOf(BuiltinType::Double))
        return false;
    *v = m_reals.first();
    return true;
}

bool Variant::toInt32(qint32 *v) const
{
    if (!isScalarOf(BuiltinType::Int32))
        return false;
    *v = m_int32.first();
    return true;
}

void Variant::encodeElement(BinaryWriter &w, int i) const
{
    switch (m_type) {
    case BuiltinType::Boolean:
        w.writeBoolean(m_ints[i] != 0);
        break;
    case BuiltinType::SByte:
    case BuiltinType::Byte:
        // SByte values are kept sign-extended, and the cast gives the byte back, so -1 is written
        // as 0xFF.
        w.writeByte(quint8(m_ints[i]));
        break;
    case BuiltinType::Int16:
    case BuiltinType::UInt16:
        w.writeUInt16(quint16(m_ints[i]));
        break;
    case BuiltinType::Int32:
        w.writeInt32(m_int32[i]);
        break;
    case BuiltinType::UInt32:
    case BuiltinType::StatusCode:
        w.writeUInt32(quint32(m_ints[i]));
        break;
    case BuiltinType::Int64:
    case BuiltinType::UInt64:
    case BuiltinType::DateTime:
        w.writeInt64(m_ints[i]);
        break;
    case BuiltinType::Float:
        // Narrowed back to float, because Float values are held widened to double.
        w.writeFloat(float(m_reals[i]));
        break;
    case BuiltinType::Double:
        w.writeDouble(m_reals[i]);
        break;
    case BuiltinType::String:
    case BuiltinType::ByteString:
    case BuiltinType::XmlElement:
        w.writeByteString(m_bytes[i]);
        break;
    default:
        // Copies element i's bytes exactly as they were read, with no re-encoding.
        w.writeRaw(m_encoded.constData() + m_offsets[i], m_offsets[i + 1] - m_offsets[i]);
        break;
    }
}

void Variant::encode(BinaryWriter &w) const
{
    if (m_type == BuiltinType::Null) {
        w.writeByte(0);
        return;
    }
    // Dimensions are written only for two or more. A one-dimensional array is fully described by
    // its length.
    const bool dims = m_array && m_dims.size() >= 2;
    // The low six bits carry the type id, 0x80 marks an array, and 0x40 marks dimensions written
    // after the elements.
    w.writeByte(quint8(m_type) | (m_array ? 0x80 : 0) | (dims ? 0x40 : 0));
    const int n = length();
    if (m_array)
        w.writeInt32(n);
    // A scalar writes at most its first element, and nothing when its store is empty.
    for (int i = 0; i < (m_array ? n : qMin(n, 1)); ++i)
        encodeElement(w, i);
    if (dims) {
        w.writeInt32(m_dims.size());
        for (qint32 d : m_dims)
            w.writeInt32(d);
    }
}

bool Variant::decodeElement(BinaryReader &r)
{
    switch (m_type) {
    case BuiltinType::Boolean:
        // Any nonzero byte counts as true.
        m_ints.append(r.readByte() != 0 ? 1 : 0);
        break;
    case BuiltinType::SByte:
        // Sign-extends, so 0xFF is stored as -1.
        m_ints.append(qint8(r.readByte()));
        break;
    case BuiltinType::Byte:
        m_ints.append(r.readByte());
        break;
    case BuiltinType::Int16:
        m_ints.append(r.readInt16());
        break;
    case BuiltinType::UInt16:
        m_ints.append(r.readUInt16());
        break;
    case BuiltinType::Int32:
        m_int32.append(r.readInt32());
        break;
    case BuiltinType::UInt32:
    case BuiltinType::StatusCode:
        m_ints.append(r.readUInt32());
        break;
    case BuiltinType::Int64:
    case BuiltinType::UInt64:
    case BuiltinType::DateTime:
        m_ints.append(r.readInt64());
        break;
    case BuiltinType::Float:
        m_reals.append(double(r.readFloat()));
        break;
    case BuiltinType::Double:
        m_reals.append(r.readDouble());
        break;
    case BuiltinType::String:
    case BuiltinType::ByteString:
    case BuiltinType::XmlElement:
        m_bytes.append(r.readByteString());
        break;
    default: {
        // Structured: decode to validate and advance, keep the bytes.
        const int from = r.position();
        switch (m_type) {
        case BuiltinType::Guid:
            Guid::decode(r);
            break;
        case BuiltinType::NodeId:
            NodeId::decode(r);
            break;
        case BuiltinType::ExpandedNodeId:
            ExpandedNodeId::decode(r);
            break;
        case BuiltinType::QualifiedName:
            QualifiedName::decode(r);
            break;
        case BuiltinType::LocalizedText:
            LocalizedText::decode(r);
            break;
        case BuiltinType::ExtensionObject:
            ExtensionObject::decode(r);
            break;
        case BuiltinType::DataValue:
            DataValue::decode(r);
            break;
        case BuiltinType::Variant:
            Variant::decode(r);
            break;
        case BuiltinType::DiagnosticInfo:
            DiagnosticInfo::decode(r);
            break;
        default:
            r.fail(StatusCode::BadDecodingError);
            break;
        }
        // A failed element leaves the offset table unchanged.
        if (!r.ok())
            return false;
        // The leading 0 comes with the first element, which keeps n+1 offsets for n elements.
        if (m_offsets.isEmpty())
            m_offsets.append(0);
        m_encoded.append(r.slice(from, r.position()));
        m_offsets.append(m_encoded.size());
        break;
    }
    }
    return r.ok();
}

Variant Variant::decode(BinaryReader &r)
{
    Variant v;
    // Bounds the nesting, since a Variant can hold DataValues and ExtensionObjects that hold
    // Variants in turn.
    const DepthGuard guard(r);
    if (!guard.ok())
        return Variant();
    const quint8 mask = r.readByte();
    quint8 id = mask & 0x3F;
    // Type id 0 is the null variant, and the array and dimension bits are then ignored.
    if (!r.ok() || id == 0)
        return Variant();
    // Ids past DiagnosticInfo up to 31 are read as ByteString, so id 27 becomes a ByteString. Ids
    // 32 to 63 fail.
    if (id > quint8(BuiltinType::DiagnosticInfo)) {
        if (id > 31) {
            r.fail(StatusCode::BadDecodingError);
            return Variant();
        }
        id = quint8(BuiltinType::ByteString); // ids 26-31 carry opaque bytes
    }
    v.m_type = BuiltinType(id);
    v.m_array = (mask & 0x80) != 0;
    if (!v.m_array) {
        if (v.m_type == BuiltinType::Variant) {
            r.fail(StatusCode::BadDecodingError); // a Variant never holds a Variant scalar
            return Variant();
        }
        if (!v.decodeElement(r))
            return Variant();
        // Dimensions belong only to arrays.
        if (mask & 0x40) {
            r.fail(StatusCode::BadDecodingError);
            return Variant();
        }
        return v;
    }
    // A count that the remaining bytes cannot hold at minElementSize each fails here, before
    // anything is reserved.
    const int n = r.readArrayLength(minElementSize(v.m_type));
    switch (storeOf(v.m_type)) {
    case Store::Integer:
        v.m_ints.reserve(n);
        break;
    case Store::Real:
        v.m_reals.reserve(n);
        break;
    default:
        break;
    }
    if (v.m_type == BuiltinType::Int32) {
        // The sample stream: one copy for the whole array, whose bytes the
        // length check has already found present.
        v.m_int32.resize(n);
        // Copies all n*4 bytes at once, then converts them in place; on a little-endian host the
        // conversion leaves them unchanged. If readRaw fails, the reader's failed state makes
        // decode return a null variant below.
        if (n > 0 && r.readRaw(reinterpret_cast<char *>(v.m_int32.data()), n * 4))
            qFromLittleEndian<qint32>(v.m_int32.constData(), n, v.m_int32.data());
    } else {
        for (int i = 0; i < n && r.ok(); ++i)
            v.decodeElement(r);
    }
    // An empty structured array still gets its single 0 offset, so its table matches the n+1 rule.
    if (storeOf(v.m_type) == Store::Encoded && v.m_offsets.isEmpty())
        v.m_offsets.append(0);
    if (r.ok() && (mask & 0x40)) {
        // Each dimension takes 4 bytes.
        const int nd = r.readArrayLength(4);
        qint64 product = 1;
        for (int i = 0; i < nd && r.ok(); ++i) {
            const qint32 d = r.readInt32();
            // A zero or negative dimension fails, yet the factor stays at least 1 so the product
            // stays sound until the loop stops.
            if (d <= 0)
                r.fail(StatusCode::BadDecodingError);
            // Capped, so hostile dimensions cannot overflow the product.
            const qint64 cap = qint64(1) << 40;
            const qint64 factor = qMax(d, 1);
            // Saturates at 2^40, which is beyond any int count, so a capped product can never
            // equal n and fails below.
            product = product > cap / factor ? cap : product * factor;
            v.m_dims.append(d);
        }
        // The dimensions must multiply to the element count: 3 by 4 fits 12 elements, 3 by 5 does
        // not. An empty dimension list fails too.
        if (r.ok() && (nd < 1 || product != n))
            r.fail(StatusCode::BadDecodingError);
    }
    // Any failure yields a null variant, never a partly filled one.
    if (!r.ok())
        return Variant();
    return v;
}

bool Variant::operator==(const Variant &o) const
{
    if (m_type != o.m_type || m_array != o.m_array || m_dims != o.m_dims)
        return false;
    if (m_reals.size() != o.m_reals.size())
        return false;
    for (int i = 0; i < m_reals.size(); ++i) {
        const double a = m_reals[i];
        const double b = o.m_reals[i];
        // a != a holds only for NaN, so two NaNs compare equal here, while 0.0 and -0.0 are
        // already equal through ==.
        if (!(a == b || (a != a && b != b)))
            return false;
    }
    // The stores of other types are empty on both sides, so comparing all of them compares just
    // the one in use.
    return m_int32 == o.m_int32 && m_ints == o.m_ints && m_bytes == o.m_bytes
            && m_encoded == o.m_encoded && m_offsets == o.m_offsets;
}

} // namespace OpcUa
