#pragma once

#include "opcua/builtintypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

namespace OpcUa {

// A Variant scalar or array of any built-in type. Values live in one of four
// stores by kind: Int32 (the sample stream) on its own, other integers
// (Boolean, StatusCode and DateTime too) as 64-bit, Float/Double as double,
// strings and byte strings as bytes; structured types keep their encoded
// bytes, element by element.
class Variant
{
public:
    Variant() = default;
    static Variant fromBoolean(bool v);
    static Variant fromInt32(qint32 v);
    static Variant fromUInt32(quint32 v);
    static Variant fromDouble(double v);
    static Variant fromString(const QString &v);
    static Variant fromInt32Array(const QVector<qint32> &v);
    static Variant fromDoubleArray(const QVector<double> &v);
    // Any integer-like scalar type (Boolean ... UInt64, DateTime, StatusCode).
    static Variant fromInteger(BuiltinType type, qint64 v);
    // A structured scalar type given by its encoded bytes.
    static Variant fromEncoded(BuiltinType type, const QByteArray &encoded);

    BuiltinType type() const { return m_type; }
    bool isNull() const { return m_type == BuiltinType::Null; }
    bool isArray() const { return m_array; }
    int length() const;
    QVector<qint32> arrayDimensions() const { return m_dims; }
    void setArrayDimensions(const QVector<qint32> &dims) { m_dims = dims; }

    bool isScalarOf(BuiltinType t) const { return m_type == t && !m_array && length() == 1; }
    // Scalar accessors; false when the type does not match.
    bool toBoolean(bool *v) const;
    bool toDouble(double *v) const;
    bool toInt32(qint32 *v) const;

    const QVector<qint32> &int32Values() const { return m_int32; }
    const QVector<qint64> &integerValues() const { return m_ints; }
    const QVector<double> &realValues() const { return m_reals; }
    const QList<QByteArray> &byteValues() const { return m_bytes; }
    // Structured types: element i spans encoded()[offsets[i], offsets[i + 1]).
    const QByteArray &encoded() const { return m_encoded; }
    const QVector<int> &encodedOffsets() const { return m_offsets; }

    void encode(BinaryWriter &w) const;
    static Variant decode(BinaryReader &r);
    bool operator==(const Variant &o) const;

private:
    enum class Store { None, Int32, Integer, Real, Bytes, Encoded };
    static Store storeOf(BuiltinType t);
    void encodeElement(BinaryWriter &w, int i) const;
    bool decodeElement(BinaryReader &r);

    BuiltinType m_type = BuiltinType::Null;
    bool m_array = false;
    QVector<qint32> m_dims;
    QVector<qint32> m_int32;
    QVector<qint64> m_ints;
    QVector<double> m_reals;
    QList<QByteArray> m_bytes;
    QByteArray m_encoded;
    QVector<int> m_offsets;
};

} // namespace OpcUa
