// Encoding and bounded decoding of the built-in types, on byte fixtures.
#include "opcuateststatuscodes.h"
#include "statuscodetesting.h"

#include "opcua/binaryreader.h"
#include "opcua/binarywriter.h"
#include "opcua/builtintypes.h"
#include "opcua/datavalue.h"
#include "opcua/diagnosticinfo.h"
#include "opcua/extensionobject.h"
#include "opcua/nodeid.h"
#include "opcua/variant.h"
#include "tests/peers/peerwait.h"

#include <QtTest>

#include <time.h>

using namespace OpcUa;

// Registered so these types can be QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(OpcUa::NodeId)
Q_DECLARE_METATYPE(OpcUa::Variant)
Q_DECLARE_METATYPE(OpcUa::DataValue)

namespace {

// Drops the spaces before decoding the hex, so fixtures can be grouped for reading: "01 feff"
// gives the three bytes 01, fe, ff.
QByteArray hex(const char *s)
{
    return QByteArray::fromHex(QByteArray(s).replace(' ', ""));
}

// Encodes one value into a fresh array through a BinaryWriter. T needs an encode(BinaryWriter &)
// member. The tests compare the result with fixture bytes to prove the exact wire form.
template<typename T>
QByteArray encoded(const T &v)
{
    QByteArray out;
    BinaryWriter w(&out);
    v.encode(w);
    return out;
}

// This thread's processor time, in microseconds.
qint64 threadCpuUs()
{
    // Only the calling thread's processor time is counted, so time spent waiting or in other
    // threads does not count against a budget. For 2 s and 500000 ns it gives 2000500 µs; the
    // nanoseconds are truncated to whole microseconds.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Selects the decoder that decodeStatus runs, so one table of malformed inputs can cover several
// types.
enum class Decoder { NodeId, Variant, DataValue, DiagnosticInfo, ExtensionObject, String };

// Runs one decoder on a fresh reader over the bytes and throws the decoded value away. It returns
// the reader's raw status code, where 0 is Good, and stores through consumed how far the reader
// got. The callers check the position only when the status is 0.
quint32 decodeStatus(Decoder which, const QByteArray &bytes, int *consumed)
{
    BinaryReader r(bytes);
    switch (which) {
    case Decoder::NodeId:
        NodeId::decode(r);
        break;
    case Decoder::Variant:
        Variant::decode(r);
        break;
    case Decoder::DataValue:
        DataValue::decode(r);
        break;
    case Decoder::DiagnosticInfo:
        DiagnosticInfo::decode(r);
        break;
    case Decoder::ExtensionObject:
        ExtensionObject::decode(r);
        break;
    case Decoder::String:
        r.readString();
        break;
    }
    *consumed = r.position();
    return r.status().code();
}

// n nested Variant arrays of one element, around a Boolean.
QByteArray nestedVariants(int n)
{
    // Each wrapper adds five bytes and the innermost Boolean adds two, so nestedVariants(10) is 52
    // bytes with 11 levels in all.
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += hex("98 01 00 00 00");
    out += hex("01 01");
    return out;
}

// n one-byte wrappers around a one-byte innermost value: nestedDiagnostics(9) is 10 bytes and 10
// levels, the deepest that malformed_data accepts.
QByteArray nestedDiagnostics(int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += hex("40");
    out += hex("00");
    return out;
}

} // namespace

// Registered so the Decoder enum can be a data column of malformed_data.
Q_DECLARE_METATYPE(Decoder)

class tst_BuiltinTypes : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs each private slot as a test in the order declared, and a slot named X_data
    // supplies the rows that X runs once each.
    void scalars();
    void nodeId_data();
    void nodeId();
    void localizedText_data();
    void localizedText();
    void variant_data();
    void variant();
    void dataValue_data();
    void dataValue();
    void diagnosticInfoRoundTrip();
    void extensionObject();
    void malformed_data();
    void malformed();
    void arrayCountBoundedByWhatFollows_data();
    void arrayCountBoundedByWhatFollows();
    void hostileCountTakesNoBuffer();
    void statusNames();
    void variantScalarOfEveryType_data();
    void variantScalarOfEveryType();
    void variantArrayOfTheSmallestElements_data();
    void variantArrayOfTheSmallestElements();
    void variantReadsOnlyItsOwnScalar();
    void nodeIdFormBoundaries_data();
    void nodeIdFormBoundaries();
    void nodeIdText_data();
    void nodeIdText();
    void expandedNodeId_data();
    void expandedNodeId();
    void namesAndTexts();
    void dataValuePicoseconds_data();
    void dataValuePicoseconds();
    void statusNamesOfTheStandard();
    void statusValuesOfTheStandard_data();
    void statusValuesOfTheStandard();
    void statusSeverityBoundaries();
    void readerArraysAndSlices();
    void writerPatchStaysInside();
    void dateTimeEpoch();

private:
    // The standard's status codes, from node-opcua, asked for once.
    bool loadStandard();
    // The standard's status table, filled by load() in loadStandard.
    OpcUaTestStatusCodes m_standard;
    // Set only by a load that succeeds, so after a failure the next test that asks tries to load
    // again.
    bool m_standardLoaded = false;
};

// Writes one value of each kind, checks the little-endian bytes byte for byte, then reads
// everything back in the same order from the same buffer.
void tst_BuiltinTypes::scalars()
{
    QByteArray out;
    BinaryWriter w(&out);
    w.writeBoolean(true);
    w.writeInt16(-2);
    w.writeUInt32(0x01020304);
    w.writeInt64(-1);
    w.writeFloat(1.0f);
    w.writeDouble(1.5);
    // A null QString is written with length -1 (ffffffff) and "ab" with length 2; the reads below
    // keep that difference between null and empty.
    w.writeString(QString());
    w.writeString(QStringLiteral("ab"));
    // With true, the empty array is written as a null byte string, the ffffffff that ends the
    // expected bytes.
    w.writeByteString(QByteArray(), true);
    QCOMPARE(out.toHex(' '),
             hex("01 feff 04030201 ffffffffffffffff 0000803f 000000000000f83f "
                 "ffffffff 02000000 6162 ffffffff")
                     .toHex(' '));
    BinaryReader r(out);
    QCOMPARE(r.readBoolean(), true);
    QCOMPARE(r.readInt16(), qint16(-2));
    QCOMPARE(r.readUInt32(), 0x01020304u);
    QCOMPARE(r.readInt64(), qint64(-1));
    QCOMPARE(r.readFloat(), 1.0f);
    QCOMPARE(r.readDouble(), 1.5);
    QVERIFY(r.readString().isNull());
    QCOMPARE(r.readString(), QStringLiteral("ab"));
    bool isNull = false;
    // The byte string's value is not checked; only the null flag is, which the reader sets through
    // the pointer.
    r.readByteString(&isNull);
    QVERIFY(isNull);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
    // Reading past the end fails once and for all.
    QCOMPARE(r.readUInt32(), 0u);
    QCOMPARE(r.status(), StatusCode(StatusCode::BadDecodingError));

    // A length of 0 must give an empty string that is not null, the counterpart of the -1 length
    // read above.
    const QByteArray emptyBytes = hex("00000000");

    BinaryReader empty(emptyBytes);
    const QString s = empty.readString();
    QVERIFY(!s.isNull());
    QVERIFY(s.isEmpty());
}

// Each row gives both directions: the id must encode to exactly these bytes and the bytes must
// decode to the id. The encoder therefore has to pick the same compact form as the fixture, for
// example the four-byte form for i=631 in namespace 0.
void tst_BuiltinTypes::nodeId_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<NodeId>("id");
    QTest::newRow("null") << hex("00 00") << NodeId();
    QTest::newRow("two-byte i=13") << hex("00 0D") << NodeId(0, 13);
    QTest::newRow("four-byte i=631") << hex("01 00 77 02") << NodeId(0, 631);
    QTest::newRow("four-byte ns=1;i=5104") << hex("01 01 f0 13") << NodeId(1, 5104);
    QTest::newRow("numeric ns=1;i=70000") << hex("02 01 00 70 11 01 00") << NodeId(1, 70000);
    QTest::newRow("numeric ns=300;i=1") << hex("02 2c 01 01 00 00 00") << NodeId(300, 1);
    QTest::newRow("string ns=2;s=Temp")
            << hex("03 02 00 04 00 00 00 54 65 6D 70") << NodeId::string(2, QStringLiteral("Temp"));
    QTest::newRow("guid") << hex("04 01 00 00112233445566778899aabbccddeeff")
                          << NodeId::guid(1, hex("00112233445566778899aabbccddeeff"));
    QTest::newRow("opaque") << hex("05 03 00 02 00 00 00 ab cd") << NodeId::opaque(3, hex("abcd"));
}

// Encoding is compared as hex text so that a failure prints readable bytes. The decode must then
// end with no bytes left over.
void tst_BuiltinTypes::nodeId()
{
    QFETCH(QByteArray, bytes);
    QFETCH(NodeId, id);
    QCOMPARE(encoded(id).toHex(' '), bytes.toHex(' '));
    BinaryReader r(bytes);
    QCOMPARE(NodeId::decode(r), id);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
}

// The first byte of each fixture is the mask that says which parts follow, as localizedText
// checks.
void tst_BuiltinTypes::localizedText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("neither") << hex("00") << QString() << QString();
    QTest::newRow("locale only") << hex("01 02000000 656e") << QStringLiteral("en") << QString();
    QTest::newRow("text only") << hex("02 04000000 54656d70") << QString()
                               << QStringLiteral("Temp");
    QTest::newRow("both") << hex("03 02000000 656e 04000000 54656d70") << QStringLiteral("en")
                          << QStringLiteral("Temp");
    // An empty but non-null text is present: it gets its mask bit and a zero length and is not
    // dropped as absent.
    QTest::newRow("empty text, not null")
            << hex("02 00000000") << QString() << QString(QLatin1String(""));
}

// Each part by its own mask bit, locale first: a text is never taken for a locale.
void tst_BuiltinTypes::localizedText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    LocalizedText t;
    t.locale = locale;
    t.text = text;
    QCOMPARE(encoded(t).toHex(' '), bytes.toHex(' '));
    BinaryReader r(bytes);
    const LocalizedText got = LocalizedText::decode(r);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
    QCOMPARE(got.locale, locale);
    // QString equality treats null and empty as equal, so nullness is compared on its own for each
    // part.
    QCOMPARE(got.locale.isNull(), locale.isNull());
    QCOMPARE(got.text, text);
    QCOMPARE(got.text.isNull(), text.isNull());
}

// Rows cover scalars of several stores, arrays, an empty array, a value kept as encoded bytes and
// a matrix. Each row is both encoded and decoded in variant().
void tst_BuiltinTypes::variant_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Variant>("value");
    QTest::newRow("null") << hex("00") << Variant();
    QTest::newRow("Boolean true") << hex("01 01") << Variant::fromBoolean(true);
    QTest::newRow("Double 1.5") << hex("0B 00 00 00 00 00 00 F8 3F") << Variant::fromDouble(1.5);
    // The same bytes, signed and unsigned.
    QTest::newRow("SByte -1") << hex("02 ff") << Variant::fromInteger(BuiltinType::SByte, -1);
    QTest::newRow("Byte 255") << hex("03 ff") << Variant::fromInteger(BuiltinType::Byte, 255);
    QTest::newRow("Int16 -2") << hex("04 fe ff") << Variant::fromInteger(BuiltinType::Int16, -2);
    QTest::newRow("UInt16 65534") << hex("05 fe ff")
                                  << Variant::fromInteger(BuiltinType::UInt16, 65534);
    QTest::newRow("Int32 -1") << hex("06 ff ff ff ff") << Variant::fromInt32(-1);
    QTest::newRow("UInt32") << hex("07 10 27 00 00") << Variant::fromUInt32(10000);
    QTest::newRow("String") << hex("0c 02 00 00 00 68 69") << Variant::fromString("hi");
    // The eight bytes after the type byte are the tick count of the Unix epoch, the same value
    // dateTimeEpoch checks as 116444736000000000.
    QTest::newRow("DateTime") << hex("0d 00 80 3e d5 de b1 9d 01")
                              << Variant::fromInteger(BuiltinType::DateTime,
                                                      DateTime::fromUnixMs(0));
    QTest::newRow("Int32[]{1,2}") << hex("86 02 00 00 00 01 00 00 00 02 00 00 00")
                                  << Variant::fromInt32Array({1, 2});
    QTest::newRow("Int32[] empty") << hex("86 00 00 00 00") << Variant::fromInt32Array({});
    QTest::newRow("Double[]") << hex("8b 01 00 00 00 00 00 00 00 00 00 f0 3f")
                              << Variant::fromDoubleArray({1.0});
    // fromEncoded takes the NodeId's own bytes without the Variant's type byte, and writing it
    // back puts that byte in front.
    QTest::newRow("NodeId scalar") << hex("11 01 01 f0 13")
                                   << Variant::fromEncoded(BuiltinType::NodeId, hex("01 01 f0 13"));
    // Six elements with dimensions 2 and 3: the product 2 × 3 = 6 matches the length. The
    // "dimensions disagree with length" row in malformed_data shows a mismatch failing.
    Variant matrix = Variant::fromInt32Array({1, 2, 3, 4, 5, 6});
    matrix.setArrayDimensions({2, 3});
    QTest::newRow("Int32 2x3 matrix")
            << hex("c6 06000000 01000000 02000000 03000000 04000000 05000000 06000000 "
                   "02000000 02000000 03000000")
            << matrix;
}

// integerValues is compared with QCOMPARE so that a mismatch prints the numbers, before operator==
// checks the whole value.
void tst_BuiltinTypes::variant()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Variant, value);
    QCOMPARE(encoded(value).toHex(' '), bytes.toHex(' '));
    BinaryReader r(bytes);
    const Variant got = Variant::decode(r);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
    QCOMPARE(got.integerValues(), value.integerValues());
    QVERIFY(got == value);
}

// Every part of a DataValue is present only when its has-flag is set. The full row lists the parts
// in the order they appear in the stream.
void tst_BuiltinTypes::dataValue_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<DataValue>("value");
    DataValue empty;
    QTest::newRow("empty") << hex("00") << empty;
    DataValue bad;
    bad.hasStatus = true;
    bad.status = StatusCode::BadNodeIdUnknown;
    QTest::newRow("status only") << hex("02 00 00 34 80") << bad;
    DataValue samples;
    samples.hasValue = true;
    samples.value = Variant::fromInt32Array({16, 32});
    samples.hasStatus = true;
    // A Good code that carries the overflow info bits, so a status with info bits must survive the
    // round trip unchanged.
    samples.status = StatusCode(0x00000480u);
    samples.hasSourceTimestamp = true;
    samples.sourceTimestamp = DateTime::fromUnixMs(0);
    samples.hasSourcePicoseconds = true;
    samples.sourcePicoseconds = 5;
    samples.hasServerTimestamp = true;
    // A raw tick count of 1, written as eight little-endian bytes at the end.
    samples.serverTimestamp = 1;
    QTest::newRow("all parts, stream order")
            << hex("1f 86 02000000 10000000 20000000 80040000 00803ed5deb19d01 0500 "
                   "0100000000000000")
            << samples;
}

void tst_BuiltinTypes::dataValue()
{
    QFETCH(QByteArray, bytes);
    QFETCH(DataValue, value);
    QCOMPARE(encoded(value).toHex(' '), bytes.toHex(' '));
    BinaryReader r(bytes);
    // The decoded value must equal the original and use every byte.
    QVERIFY(DataValue::decode(r) == value);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
}

// The fields are set here in a different order from the wire (see the bytes below), so an encoder
// or decoder that swaps two of them fails the byte comparison. The inner DiagnosticInfo holds only
// a namespace index and checks one level of nesting.
void tst_BuiltinTypes::diagnosticInfoRoundTrip()
{
    DiagnosticInfo d;
    d.symbolicId = 1;
    d.localizedText = 2;
    d.locale = 3;
    d.additionalInfo = QStringLiteral("x");
    d.hasInnerStatusCode = true;
    d.innerStatusCode = StatusCode::BadTimeout;
    d.inner = std::make_shared<DiagnosticInfo>();
    d.inner->namespaceUri = 4;
    // SymbolicId, NamespaceUri, Locale, LocalizedText in that order on the wire.
    const QByteArray bytes = hex("7d 01000000 03000000 02000000 01000000 78 00000a80 02 04000000");
    QCOMPARE(encoded(d).toHex(' '), bytes.toHex(' '));
    BinaryReader r(bytes);
    QVERIFY(DiagnosticInfo::decode(r) == d);
    QVERIFY(r.atEnd());
    // An empty DiagnosticInfo is a single zero mask byte.
    QCOMPARE(encoded(DiagnosticInfo()), hex("00"));
}

// A default ExtensionObject encodes as three zero bytes. binary() wraps the body with its type id,
// and the encoding adds the body's length: 13, which is the 4 + 9 bytes of the body.
void tst_BuiltinTypes::extensionObject()
{
    QCOMPARE(encoded(ExtensionObject()), hex("00 00 00"));
    const ExtensionObject token
            = ExtensionObject::binary(NodeId(0, 321), hex("09000000 616e6f6e796d6f7573"));
    QCOMPARE(encoded(token).toHex(' '),
             hex("01 00 41 01 01 0D 00 00 00 09 00 00 00 61 6E 6F 6E 79 6D 6F 75 73").toHex(' '));
    const QByteArray rBytes = encoded(token);
    BinaryReader r(rBytes);
    QVERIFY(ExtensionObject::decode(r) == token);
    QVERIFY(r.atEnd());
}

// Each row names a decoder, the bytes and the raw status expected; rows expecting 0 must also use
// every byte (see malformed). Several failing rows stand beside an accepted twin that differs by a
// single byte.
void tst_BuiltinTypes::malformed_data()
{
    QTest::addColumn<Decoder>("decoder");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("status");
    const quint32 dec = StatusCode::BadDecodingError;
    const quint32 limit = StatusCode::BadEncodingLimitsExceeded;
    // The numeric form needs two namespace bytes and four id bytes; here only one id byte follows.
    QTest::newRow("node id truncated") << Decoder::NodeId << hex("02 01 00 70") << dec;
    QTest::newRow("node id unknown form") << Decoder::NodeId << hex("07 00") << dec;
    QTest::newRow("node id with expanded flags") << Decoder::NodeId << hex("80 00") << dec;
    QTest::newRow("string longer than message") << Decoder::String << hex("05000000 6162") << dec;
    // A length of 2^31-1 with nothing after it has to be refused by comparing it with the bytes
    // left, before any string is made.
    QTest::newRow("string length 2^31-1") << Decoder::String << hex("ffffff7f") << dec;
    // A value one byte short of its end, beside the same value whole.
    QTest::newRow("string one byte short") << Decoder::String << hex("02000000 61") << dec;
    QTest::newRow("string to the last byte") << Decoder::String << hex("02000000 6162") << 0u;
    QTest::newRow("numeric node id one byte short")
            << Decoder::NodeId << hex("02 0100 701101") << dec;
    QTest::newRow("numeric node id to the last byte")
            << Decoder::NodeId << hex("02 0100 70110100") << 0u;
    QTest::newRow("data value status one byte short")
            << Decoder::DataValue << hex("02 000000") << dec;
    QTest::newRow("array count beyond message")
            << Decoder::Variant << hex("86 ffffff7f 01000000") << dec;
    // Two Int32 elements are claimed but only six bytes follow, so the second element is two bytes
    // short.
    QTest::newRow("array count one too many")
            << Decoder::Variant << hex("86 02000000 01000000 0200") << dec;
    QTest::newRow("variant type 32") << Decoder::Variant << hex("20") << dec;
    // A scalar whose type is Variant is refused, unlike the arrays of Variant that nestedVariants
    // builds.
    QTest::newRow("variant scalar variant") << Decoder::Variant << hex("18 01 01") << dec;
    // The dimensions flag is accepted only together with an array.
    QTest::newRow("dimensions on a scalar") << Decoder::Variant << hex("46 01000000") << dec;
    QTest::newRow("dimensions disagree with length")
            << Decoder::Variant << hex("c6 02000000 01000000 02000000 02000000 03000000 01000000")
            << dec;
    // A zero dimension is refused even though 0 × 0 matches the zero length.
    QTest::newRow("dimension zero")
            << Decoder::Variant << hex("c6 00000000 02000000 00000000 00000000") << dec;
    // Going too deep reports BadEncodingLimitsExceeded and not BadDecodingError, so a limit can be
    // told apart from malformed bytes.
    QTest::newRow("variants nested too deep") << Decoder::Variant << nestedVariants(12) << limit;
    QTest::newRow("diagnostics nested too deep")
            << Decoder::DiagnosticInfo << nestedDiagnostics(12) << limit;
    // Ten levels in all are taken (n wrappers around the innermost), eleven not.
    QTest::newRow("variants a level beyond the limit")
            << Decoder::Variant << nestedVariants(10) << limit;
    // nestedDiagnostics(10) is 11 levels, one past the ten accepted.
    QTest::newRow("diagnostics a level beyond the limit")
            << Decoder::DiagnosticInfo << nestedDiagnostics(10) << limit;
    QTest::newRow("data value truncated status") << Decoder::DataValue << hex("02 0000") << dec;
    // An encoding byte of 5 is outside the known encodings 0 to 2.
    QTest::newRow("extension object bad encoding")
            << Decoder::ExtensionObject << hex("00 00 05") << dec;
    // Encodings 0 to 2 are known, 3 is the first that is not.
    QTest::newRow("extension object encoding 3")
            << Decoder::ExtensionObject << hex("00 00 03 00000000") << dec;
    // The body length claims more than the single byte that follows.
    QTest::newRow("extension object body beyond message")
            << Decoder::ExtensionObject << hex("00 00 01 10000000 00") << dec;
    // Within the limits the same shapes decode.
    QTest::newRow("variants nested 8 deep") << Decoder::Variant << nestedVariants(8) << 0u;
    QTest::newRow("diagnostics nested 8 deep")
            << Decoder::DiagnosticInfo << nestedDiagnostics(8) << 0u;
    QTest::newRow("variants nested to the limit") << Decoder::Variant << nestedVariants(9) << 0u;
    // An XML body (encoding 2) is accepted and its two bytes are consumed.
    QTest::newRow("extension object of XML")
            << Decoder::ExtensionObject << hex("00 00 02 02000000 3c3e") << 0u;
    QTest::newRow("diagnostics nested to the limit")
            << Decoder::DiagnosticInfo << nestedDiagnostics(9) << 0u;
}

// On success the decoder must have read the whole input, so trailing bytes left unread also fail
// the row. The position is not checked after a failure.
void tst_BuiltinTypes::malformed()
{
    QFETCH(Decoder, decoder);
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, status);
    int consumed = 0;
    QCOMPARE(decodeStatus(decoder, bytes, &consumed), status);
    if (status == 0)
        QCOMPARE(consumed, bytes.size());
}

// Both array types have four-byte elements: a count of 2 needs the 8 bytes present, while a count
// of 3 would need 12 and must fail.
void tst_BuiltinTypes::arrayCountBoundedByWhatFollows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("status");
    QTest::newRow("UInt32 count of what follows") << hex("87 02000000 01000000 02000000") << 0u;
    QTest::newRow("UInt32 count one more than follows")
            << hex("87 03000000 01000000 02000000") << quint32(StatusCode::BadDecodingError);
    QTest::newRow("Int32 count of what follows") << hex("86 02000000 01000000 02000000") << 0u;
    QTest::newRow("Int32 count one more than follows")
            << hex("86 03000000 01000000 02000000") << quint32(StatusCode::BadDecodingError);
}

void tst_BuiltinTypes::arrayCountBoundedByWhatFollows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, status);
    int consumed = 0;
    QCOMPARE(decodeStatus(Decoder::Variant, bytes, &consumed), status);
    if (status == 0)
        QCOMPARE(consumed, bytes.size());
}

void tst_BuiltinTypes::hostileCountTakesNoBuffer()
{
    // A 9-byte Int32 array that claims the most elements an array may have:
    // refused on its count alone, before a buffer for them is made, its
    // decode costs next to nothing. Made ready first, a buffer of 16 MB for
    // each of these decodes would take seconds of processor time.
    const QByteArray bytes = hex("86 00004000 01000000");
    // Checks that the fixture's count, read at offset 1, equals BinaryReader::maxArrayLength, so
    // the row keeps testing the largest allowed count if that constant changes.
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 1), BinaryReader::maxArrayLength);
    constexpr int decodes = 200;
    const qint64 before = threadCpuUs();
    for (int i = 0; i < decodes; ++i) {
        int consumed = 0;
        QCOMPARE(decodeStatus(Decoder::Variant, bytes, &consumed),
                 quint32(StatusCode::BadDecodingError));
    }
    // Integer division by 1000 turns the microseconds into whole milliseconds.
    const qint64 spentMs = (threadCpuUs() - before) / 1000;
    // The 100 ms budget goes through PeerWait::scaledMs before it is compared; the message gives
    // the number of decodes and the time they took.
    QVERIFY2(spentMs < PeerWait::scaledMs(100),
             qPrintable(QStringLiteral("%1 decodes of a hostile count took %2 ms of processor time")
                                .arg(decodes)
                                .arg(spentMs)));
}

// Names come only from the condition, the top 16 bits. A code the client does not know gets the
// text "Unknown StatusCode".
void tst_BuiltinTypes::statusNames()
{
    QCOMPARE(StatusCode(0).name(), QStringLiteral("Good"));
    QCOMPARE(StatusCode(StatusCode::BadTimeout).name(), QStringLiteral("BadTimeout"));
    // The info bits do not change the name.
    QCOMPARE(StatusCode(0x80AE0480u).name(), QStringLiteral("BadConnectionClosed"));
    QCOMPARE(StatusCode(0x80BE0000u).name(), QStringLiteral("BadProtocolVersionUnsupported"));
    QCOMPARE(StatusCode(0x81230000u).name(), QStringLiteral("Unknown StatusCode"));
    QVERIFY(StatusCode(0x80000000u).isBad());
    // 0x40000000 is uncertain, not bad: isBad looks at the top bit.
    QVERIFY(!StatusCode(0x40000000u).isBad());
    QVERIFY(StatusCode(0x00000480u).isOverflow());
    QVERIFY(!StatusCode(0x00000080u).isOverflow());
    // The value type: a condition compares without its info bits; the text
    // gives the code and its name.
    QCOMPARE(StatusCode(0x80AE0480u).condition(), StatusCode(StatusCode::BadConnectionClosed));
    // != compares all 32 bits, so the info bits 0x0480 make these differ, while condition() above
    // drops them.
    QVERIFY(StatusCode(0x80AE0480u) != StatusCode::BadConnectionClosed);
    QCOMPARE(StatusCode(StatusCode::BadTimeout).toString(),
             QStringLiteral("0x800a0000 BadTimeout"));
    QVERIFY(StatusCode().isGood());
}

// Registered so BuiltinType can be a data column.
Q_DECLARE_METATYPE(OpcUa::BuiltinType)

void tst_BuiltinTypes::variantScalarOfEveryType_data()
{
    // Each value reads differently with its neighbour's width, sign or byte
    // order, so a type decoded as another is seen.
    QTest::addColumn<QByteArray>("bytes");
    // integers holds the values of types kept in the integer store, reals those of Float, text the
    // byte-string store and encodedBody the raw bytes of types kept encoded. Every other column
    // stays empty, as variantScalarOfEveryType checks.
    QTest::addColumn<BuiltinType>("type");
    QTest::addColumn<QVector<qint64>>("integers");
    QTest::addColumn<QVector<double>>("reals");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("encodedBody");
    const QVector<qint64> noInts;
    const QVector<double> noReals;
    QTest::newRow("Boolean false") << hex("01 00") << BuiltinType::Boolean << QVector<qint64>{0}
                                   << noReals << QByteArray() << QByteArray();
    // A Boolean byte of 2 reads as true (1). Written back it becomes 1, as the test allows for.
    QTest::newRow("Boolean of 2 is true")
            << hex("01 02") << BuiltinType::Boolean << QVector<qint64>{1} << noReals << QByteArray()
            << QByteArray();
    QTest::newRow("SByte -2") << hex("02 fe") << BuiltinType::SByte << QVector<qint64>{-2}
                              << noReals << QByteArray() << QByteArray();
    QTest::newRow("Byte 254") << hex("03 fe") << BuiltinType::Byte << QVector<qint64>{254}
                              << noReals << QByteArray() << QByteArray();
    QTest::newRow("Int16 -2") << hex("04 fe ff") << BuiltinType::Int16 << QVector<qint64>{-2}
                              << noReals << QByteArray() << QByteArray();
    QTest::newRow("Int16 0x0102") << hex("04 02 01") << BuiltinType::Int16
                                  << QVector<qint64>{0x0102} << noReals << QByteArray()
                                  << QByteArray();
    QTest::newRow("UInt16 65534") << hex("05 fe ff") << BuiltinType::UInt16
                                  << QVector<qint64>{65534} << noReals << QByteArray()
                                  << QByteArray();
    QTest::newRow("UInt32 4294967294")
            << hex("07 fe ff ff ff") << BuiltinType::UInt32 << QVector<qint64>{4294967294LL}
            << noReals << QByteArray() << QByteArray();
    // The two 32-bit halves differ, so reading them in the wrong order gives another value:
    // 0xFFFEFDFC01020304 as a signed qint64.
    QTest::newRow("Int64 halves differ") << hex("08 04 03 02 01 fc fd fe ff") << BuiltinType::Int64
                                         << QVector<qint64>{qint64(0xFFFEFDFC01020304ULL)}
                                         << noReals << QByteArray() << QByteArray();
    QTest::newRow("UInt64 halves differ")
            << hex("09 08 07 06 05 04 03 02 01") << BuiltinType::UInt64
            << QVector<qint64>{0x0102030405060708LL} << noReals << QByteArray() << QByteArray();
    QTest::newRow("Float -2.5") << hex("0a 00 00 20 c0") << BuiltinType::Float << noInts
                                << QVector<double>{-2.5} << QByteArray() << QByteArray();
    // The expected integer is the tick count for 1 ms after the Unix epoch, 10000 ticks more than
    // the DateTime row in variant_data.
    QTest::newRow("DateTime 1 ms after 1970")
            << hex("0d 10 a7 3e d5 de b1 9d 01") << BuiltinType::DateTime
            << QVector<qint64>{DateTime::fromUnixMs(1)} << noReals << QByteArray() << QByteArray();
    // A StatusCode is kept as an integer: 0x800A0000 is BadTimeout, as statusNames shows.
    QTest::newRow("StatusCode") << hex("13 00 00 0a 80") << BuiltinType::StatusCode
                                << QVector<qint64>{0x800A0000LL} << noReals << QByteArray()
                                << QByteArray();
    QTest::newRow("ByteString") << hex("0f 02000000 00 ff") << BuiltinType::ByteString << noInts
                                << noReals << hex("00 ff") << QByteArray();
    QTest::newRow("XmlElement") << hex("10 03000000 3c 61 3e") << BuiltinType::XmlElement << noInts
                                << noReals << QByteArray("<a>") << QByteArray();
    // Types past the last known one carry opaque bytes.
    QTest::newRow("type 26 as bytes") << hex("1a 01000000 7a") << BuiltinType::ByteString << noInts
                                      << noReals << QByteArray("z") << QByteArray();
    // Type 31 with a zero length is kept as an empty ByteString.
    QTest::newRow("type 31 as bytes") << hex("1f 00000000") << BuiltinType::ByteString << noInts
                                      << noReals << QByteArray() << QByteArray();
    // A Guid is kept as its 16 encoded bytes, one element whose offsets are {0, 16}.
    QTest::newRow("Guid") << hex("0e 00112233445566778899aabbccddeeff") << BuiltinType::Guid
                          << noInts << noReals << QByteArray()
                          << hex("00112233445566778899aabbccddeeff");
    // Structured types keep the bytes that follow the type byte, unchanged, as encodedBody.
    QTest::newRow("ExpandedNodeId")
            << hex("12 c1 02 0300 01000000 75 05000000") << BuiltinType::ExpandedNodeId << noInts
            << noReals << QByteArray() << hex("c1 02 0300 01000000 75 05000000");
    QTest::newRow("QualifiedName") << hex("14 0200 01000000 71") << BuiltinType::QualifiedName
                                   << noInts << noReals << QByteArray() << hex("0200 01000000 71");
    QTest::newRow("LocalizedText")
            << hex("15 03 02000000 6465 01000000 74") << BuiltinType::LocalizedText << noInts
            << noReals << QByteArray() << hex("03 02000000 6465 01000000 74");
    QTest::newRow("ExtensionObject")
            << hex("16 01 00 41 01 01 01000000 09") << BuiltinType::ExtensionObject << noInts
            << noReals << QByteArray() << hex("01 00 41 01 01 01000000 09");
    QTest::newRow("DataValue") << hex("17 03 06 07000000 00 00 34 80") << BuiltinType::DataValue
                               << noInts << noReals << QByteArray()
                               << hex("03 06 07000000 00 00 34 80");
    QTest::newRow("DiagnosticInfo")
            << hex("19 21 05000000 00 00 0a 80") << BuiltinType::DiagnosticInfo << noInts << noReals
            << QByteArray() << hex("21 05000000 00 00 0a 80");
}

// Beyond decoding, it checks which store holds the value and that writing it back gives the input
// bytes, apart from the two changes allowed for below.
void tst_BuiltinTypes::variantScalarOfEveryType()
{
    QFETCH(QByteArray, bytes);
    QFETCH(BuiltinType, type);
    QFETCH(QVector<qint64>, integers);
    QFETCH(QVector<double>, reals);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, encodedBody);
    BinaryReader r(bytes);
    const Variant got = Variant::decode(r);
    QCOMPARE(r.status(), StatusCode(StatusCode::Good));
    QCOMPARE(r.position(), bytes.size());
    QCOMPARE(int(got.type()), int(type));
    QVERIFY(!got.isArray());
    QCOMPARE(got.length(), 1);
    QCOMPARE(got.integerValues(), integers);
    QCOMPARE(got.realValues(), reals);
    // None of these types uses the Int32 store.
    QVERIFY(got.int32Values().isEmpty());
    // Only ByteString and XmlElement, including the unknown types read as ByteString, fill
    // byteValues.
    const bool bytesStore = type == BuiltinType::ByteString || type == BuiltinType::XmlElement;
    const QList<QByteArray> byteValues = bytesStore ? QList<QByteArray>{text} : QList<QByteArray>();
    QCOMPARE(got.byteValues(), byteValues);
    QCOMPARE(got.encoded().toHex(' '), encodedBody.toHex(' '));
    // One offset pair marks the single encoded element: it starts at 0 and ends at the body's
    // size, for example {0, 16} for the Guid.
    const QVector<int> offsets
            = encodedBody.isEmpty() ? QVector<int>() : QVector<int>{0, int(encodedBody.size())};
    QCOMPARE(got.encodedOffsets(), offsets);
    // Written back, the same bytes (a type past the known ones as ByteString).
    QByteArray expected = bytes;
    // Type bytes 26 to 31 are written back as the ByteString type, as the rows for 26 and 31
    // expect.
    if (quint8(bytes.at(0)) > 25)
        expected[0] = char(BuiltinType::ByteString);
    // A Boolean read from 2 is written back as 1.
    const bool booleanOfTwo = type == BuiltinType::Boolean && bytes.at(1) == 2;
    if (booleanOfTwo)
        expected[1] = 1;
    QCOMPARE(encoded(got).toHex(' '), expected.toHex(' '));
}

void tst_BuiltinTypes::variantArrayOfTheSmallestElements_data()
{
    // An array count is checked against the bytes that follow at each type's
    // smallest element: two of the smallest are taken, three refused.
    QTest::addColumn<quint8>("type");
    QTest::addColumn<QByteArray>("element");
    // Each row stores the type as a byte, so the test can set the array bit on it with | 0x80.
    const auto row = [](const char *name, BuiltinType t, const char *element) {
        QTest::newRow(name) << quint8(t) << hex(element);
    };
    row("Boolean", BuiltinType::Boolean, "01");
    row("SByte", BuiltinType::SByte, "ff");
    row("Byte", BuiltinType::Byte, "07");
    row("Int16", BuiltinType::Int16, "0100");
    row("UInt16", BuiltinType::UInt16, "0100");
    row("UInt32", BuiltinType::UInt32, "01000000");
    row("Float", BuiltinType::Float, "0000803f");
    row("Int64", BuiltinType::Int64, "0100000000000000");
    row("UInt64", BuiltinType::UInt64, "0100000000000000");
    row("Double", BuiltinType::Double, "000000000000f03f");
    row("DateTime", BuiltinType::DateTime, "0100000000000000");
    row("StatusCode", BuiltinType::StatusCode, "00000a80");
    row("String empty", BuiltinType::String, "00000000");
    row("ByteString empty", BuiltinType::ByteString, "00000000");
    row("XmlElement empty", BuiltinType::XmlElement, "00000000");
    row("Guid", BuiltinType::Guid, "00112233445566778899aabbccddeeff");
    row("NodeId two-byte", BuiltinType::NodeId, "0005");
    row("ExpandedNodeId two-byte", BuiltinType::ExpandedNodeId, "0005");
    // A namespace index and a null name, 2 + 4 = 6 bytes.
    row("QualifiedName null name", BuiltinType::QualifiedName, "0100ffffffff");
    row("LocalizedText empty", BuiltinType::LocalizedText, "00");
    row("ExtensionObject empty", BuiltinType::ExtensionObject, "000000");
    row("DataValue empty", BuiltinType::DataValue, "00");
    // A null Variant is one byte, so this row makes an array of two null Variants.
    row("Variant null", BuiltinType::Variant, "00");
    row("DiagnosticInfo empty", BuiltinType::DiagnosticInfo, "00");
}

// Builds an array of the type with a count of 2 followed by two smallest elements, then the same
// array with a count of 3.
void tst_BuiltinTypes::variantArrayOfTheSmallestElements()
{
    QFETCH(quint8, type);
    QFETCH(QByteArray, element);
    // type | 0x80 marks an array, the count 2 comes next, then the element twice.
    const QByteArray two = QByteArray(1, char(type | 0x80)) + hex("02000000") + element + element;
    {
        BinaryReader r(two);
        const Variant got = Variant::decode(r);
        QCOMPARE(r.status(), StatusCode(StatusCode::Good));
        QCOMPARE(r.position(), two.size());
        QVERIFY(got.isArray());
        QCOMPARE(int(got.type()), int(type));
        QCOMPARE(got.length(), 2);
        // Writing the value back gives the same bytes, so the smallest form of each element
        // survives the round trip.
        QCOMPARE(encoded(got).toHex(' '), two.toHex(' '));
    }
    QByteArray three = two;
    // Only the low byte of the count changes, to 3, and no third element follows, so the count
    // check has to work from each type's smallest element size.
    three[1] = 3;
    BinaryReader r(three);
    const Variant got = Variant::decode(r);
    QCOMPARE(r.status(), StatusCode(StatusCode::BadDecodingError));
    // A failed decode returns a null Variant, not a partly filled one.
    QVERIFY(got.isNull());
}

// Each toX returns true and writes through the pointer only for a scalar of exactly its own type.
void tst_BuiltinTypes::variantReadsOnlyItsOwnScalar()
{
    bool b = false;
    double d = 0;
    qint32 i = 0;
    QVERIFY(Variant::fromBoolean(true).toBoolean(&b));
    QCOMPARE(b, true);
    QVERIFY(Variant::fromDouble(-0.25).toDouble(&d));
    QCOMPARE(d, -0.25);
    QVERIFY(Variant::fromInt32(-7).toInt32(&i));
    QCOMPARE(i, -7);
    // Another type, an array, or an empty array is no scalar of the type; the
    // value asked for is left as it was.
    b = false;
    d = 3;
    i = 5;
    // A Byte holding 1 is no Boolean, even though its value would fit one.
    QVERIFY(!Variant::fromInteger(BuiltinType::Byte, 1).toBoolean(&b));
    QVERIFY(!Variant::fromInt32(1).toBoolean(&b));
    // A Float is not taken as a Double.
    QVERIFY(!Variant::fromInteger(BuiltinType::Float, 1).toDouble(&d));
    QVERIFY(!Variant::fromDoubleArray({1.0}).toDouble(&d));
    // An empty array is no scalar either.
    QVERIFY(!Variant::fromDoubleArray({}).toDouble(&d));
    // A UInt32 is not taken as an Int32, even when the value would fit.
    QVERIFY(!Variant::fromUInt32(1).toInt32(&i));
    QVERIFY(!Variant::fromInt32Array({1}).toInt32(&i));
    // A null Variant holds no scalar at all.
    QVERIFY(!Variant().toInt32(&i));
    QCOMPARE(b, false);
    QCOMPARE(d, 3.0);
    QCOMPARE(i, 5);
    // A factory given a type of another kind of store makes a null variant.
    QVERIFY(Variant::fromInteger(BuiltinType::Double, 1).isNull());
    QVERIFY(Variant::fromInteger(BuiltinType::String, 1).isNull());
    QVERIFY(Variant::fromEncoded(BuiltinType::UInt32, hex("01000000")).isNull());
    QCOMPARE(Variant().length(), 0);
    QCOMPARE(Variant::fromInt32Array({1, 2, 3}).length(), 3);
    // An encoded NodeId counts as one element.
    QCOMPARE(Variant::fromEncoded(BuiltinType::NodeId, hex("0005")).length(), 1);
}

void tst_BuiltinTypes::nodeIdFormBoundaries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("ns");
    QTest::addColumn<quint32>("numeric");
    // Each compact form's last value and the first that needs the next form.
    QTest::newRow("two-byte i=255") << hex("00 ff") << 0 << 255u;
    // 256 is one past the largest id the two-byte form can hold.
    QTest::newRow("four-byte i=256") << hex("01 00 00 01") << 0 << 256u;
    // A nonzero namespace needs at least the four-byte form, however small the id.
    QTest::newRow("four-byte ns=1;i=1") << hex("01 01 01 00") << 1 << 1u;
    QTest::newRow("four-byte ns=255;i=65535") << hex("01 ff ff ff") << 255 << 65535u;
    // Namespace 256 needs more than the four-byte form's single namespace byte.
    QTest::newRow("numeric ns=256;i=1") << hex("02 00 01 01 00 00 00") << 256 << 1u;
    // 65536 needs more than the four-byte form's 16-bit id.
    QTest::newRow("numeric ns=0;i=65536") << hex("02 00 00 00 00 01 00") << 0 << 65536u;
    QTest::newRow("numeric ns=65535;i=2^32-1")
            << hex("02 ff ff ff ff ff ff") << 65535 << 0xFFFFFFFFu;
}

// Encoding has to choose the smallest form that fits, and decoding must give back a Numeric id
// with the same namespace and value.
void tst_BuiltinTypes::nodeIdFormBoundaries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, ns);
    QFETCH(quint32, numeric);
    const NodeId id(quint16(ns), numeric);
    QCOMPARE(encoded(id).toHex(' '), bytes.toHex(' '));
    BinaryReader r(bytes);
    const NodeId got = NodeId::decode(r);
    QCOMPARE(r.status(), StatusCode(StatusCode::Good));
    QCOMPARE(r.position(), bytes.size());
    QCOMPARE(int(got.idType()), int(NodeId::Numeric));
    QCOMPARE(int(got.namespaceIndex()), ns);
    QCOMPARE(got.numeric(), numeric);
}

void tst_BuiltinTypes::nodeIdText_data()
{
    QTest::addColumn<NodeId>("id");
    QTest::addColumn<QString>("text");
    // Namespace 0 is left out of the text, so only "i=" appears.
    QTest::newRow("numeric in ns 0") << NodeId(0, 2255) << QStringLiteral("i=2255");
    QTest::newRow("numeric") << NodeId(3, 7) << QStringLiteral("ns=3;i=7");
    QTest::newRow("string") << NodeId::string(2, QStringLiteral("Ch1.Raw"))
                            << QStringLiteral("ns=2;s=Ch1.Raw");
    QTest::newRow("guid") << NodeId::guid(1, hex("00112233445566778899aabbccddeeff"))
                          << QStringLiteral("ns=1;g=00112233445566778899aabbccddeeff");
    // The Base64 text of fb ff contains + and /, the two characters a URL-safe alphabet would
    // replace, so such an alphabet fails this row.
    QTest::newRow("opaque") << NodeId::opaque(4, hex("fbff")) << QStringLiteral("ns=4;b=+/8=");
}

void tst_BuiltinTypes::nodeIdText()
{
    QFETCH(NodeId, id);
    QFETCH(QString, text);
    QCOMPARE(id.toString(), text);
}

// Registered so ExpandedNodeId can be a data column.
Q_DECLARE_METATYPE(OpcUa::ExpandedNodeId)

void tst_BuiltinTypes::expandedNodeId_data()
{
    // Compared with the plain NodeId row, the namespace-URI row sets the top bit of the form byte,
    // the server-index row the next bit, and the "both" row sets both. NodeId::decode refuses such
    // flags, as malformed_data shows.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ExpandedNodeId>("id");
    ExpandedNodeId plain;
    plain.nodeId = NodeId(1, 5104);
    QTest::newRow("node id alone") << hex("01 01 f0 13") << plain;
    ExpandedNodeId uri;
    uri.nodeId = NodeId(0, 7);
    uri.namespaceUri = QStringLiteral("urn:a");
    QTest::newRow("namespace uri") << hex("80 07 05000000 75726e3a61") << uri;
    ExpandedNodeId server;
    server.nodeId = NodeId(2, 9);
    server.serverIndex = 3;
    QTest::newRow("server index") << hex("41 02 0900 03000000") << server;
    ExpandedNodeId both;
    both.nodeId = NodeId::string(6, QStringLiteral("x"));
    both.namespaceUri = QStringLiteral("u");
    both.serverIndex = 0x01020304;
    // The server index comes last and is written little-endian, 04030201.
    QTest::newRow("both") << hex("c3 0600 01000000 78 01000000 75 04030201") << both;
}

// The namespace URI is also compared for nullness, because an absent URI must not come back as an
// empty one.
void tst_BuiltinTypes::expandedNodeId()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ExpandedNodeId, id);
    QCOMPARE(encoded(id).toHex(' '), bytes.toHex(' '));
    BinaryReader r(bytes);
    const ExpandedNodeId got = ExpandedNodeId::decode(r);
    QCOMPARE(r.status(), StatusCode(StatusCode::Good));
    QCOMPARE(r.position(), bytes.size());
    QCOMPARE(got.nodeId, id.nodeId);
    QCOMPARE(got.namespaceUri, id.namespaceUri);
    QCOMPARE(got.namespaceUri.isNull(), id.namespaceUri.isNull());
    QCOMPARE(got.serverIndex, id.serverIndex);
}

// Checks a QualifiedName round trip, the localized texts for every mask, and a Guid that is cut
// short.
void tst_BuiltinTypes::namesAndTexts()
{
    QualifiedName q;
    q.namespaceIndex = 0x0102;
    q.name = QStringLiteral("Rate");
    // Namespace index 0x0102 is written low byte first, 0201, then the length-prefixed name.
    const QByteArray qBytes = hex("0201 04000000 52617465");
    QCOMPARE(encoded(q).toHex(' '), qBytes.toHex(' '));
    {
        BinaryReader r(qBytes);
        const QualifiedName got = QualifiedName::decode(r);
        QVERIFY(r.ok());
        QVERIFY(r.atEnd());
        QCOMPARE(got.namespaceIndex, quint16(0x0102));
        QCOMPARE(got.name, QStringLiteral("Rate"));
    }

    // Each part of a localized text only where its mask bit says so, locale
    // first; a part absent stays null, one present but empty does not.
    struct Case
    {
        const char *bytes;
        QString locale;
        QString text;
    };
    // none stays a null QString and empty is an empty non-null one; the rows below must keep that
    // difference through the mask byte.
    const QString none;
    const QString empty = QLatin1String("");
    const Case cases[] = {
            {"00", none, none},
            {"01 02000000 6465", QStringLiteral("de"), none},
            {"02 03000000 546578", none, QStringLiteral("Tex")},
            {"03 02000000 656e 01000000 74", QStringLiteral("en"), QStringLiteral("t")},
            {"03 00000000 00000000", empty, empty},
    };
    for (const Case &c : cases) {
        const QByteArray bytes = hex(c.bytes);
        LocalizedText t;
        t.locale = c.locale;
        t.text = c.text;
        QCOMPARE(encoded(t).toHex(' '), bytes.toHex(' '));
        BinaryReader r(bytes);
        const LocalizedText got = LocalizedText::decode(r);
        // The message is the case's hex text, so a failing case can be identified.
        QVERIFY2(r.ok() && r.atEnd(), c.bytes);
        QCOMPARE(got.locale, c.locale);
        QCOMPARE(got.locale.isNull(), c.locale.isNull());
        QCOMPARE(got.text, c.text);
        QCOMPARE(got.text.isNull(), c.text.isNull());
    }

    // A Guid short of its 16 bytes fails and reads as zeros.
    const QByteArray shortGuid = hex("0011223344556677");
    BinaryReader r(shortGuid);
    // A Guid that is cut short reads as 16 zero bytes and sets BadDecodingError.
    QCOMPARE(Guid::decode(r).bytes, QByteArray(16, '\0'));
    QCOMPARE(r.status(), StatusCode(StatusCode::BadDecodingError));
}

void tst_BuiltinTypes::dataValuePicoseconds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("sourcePicoseconds");
    QTest::addColumn<int>("serverPicoseconds");
    // Picoseconds count to 9999 within the 100 ns tick; more is taken as 9999.
    QTest::newRow("both at the last accepted")
            << hex("3c 0200000000000000 0f27 0300000000000000 0e27") << 9999 << 9998;
    // 1027 little-endian is 10000 and ffff is 65535; both are one past the limit or more, and both
    // are read as 9999.
    QTest::newRow("both beyond") << hex("3c 0200000000000000 1027 0300000000000000 ffff") << 9999
                                 << 9999;
    // The mask lacks the 0x04 source bit, so the source timestamp and source picoseconds stay zero
    // and unset.
    QTest::newRow("server only") << hex("28 0300000000000000 0700") << 0 << 7;
}

void tst_BuiltinTypes::dataValuePicoseconds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, sourcePicoseconds);
    QFETCH(int, serverPicoseconds);
    BinaryReader r(bytes);
    const DataValue d = DataValue::decode(r);
    QCOMPARE(r.status(), StatusCode(StatusCode::Good));
    QCOMPARE(r.position(), bytes.size());
    QVERIFY(!d.hasValue);
    QVERIFY(!d.hasStatus);
    // The source bit of the mask decides whether the source fields are expected, so one test
    // covers every row.
    const bool source = bytes.at(0) & 0x04;
    QCOMPARE(d.hasSourceTimestamp, source);
    QCOMPARE(d.hasSourcePicoseconds, source);
    QCOMPARE(d.sourceTimestamp, source ? qint64(2) : qint64(0));
    QCOMPARE(int(d.sourcePicoseconds), sourcePicoseconds);
    QVERIFY(d.hasServerTimestamp);
    QVERIFY(d.hasServerPicoseconds);
    QCOMPARE(d.serverTimestamp, qint64(3));
    QCOMPARE(int(d.serverPicoseconds), serverPicoseconds);
    // What is kept is written back as it was read.
    DataValue again = d;
    QByteArray out = encoded(again);
    BinaryReader r2(out);
    QVERIFY(DataValue::decode(r2) == d);
    QCOMPARE(out.size(), bytes.size());
}

// The table is loaded on first use and kept once a load succeeds.
bool tst_BuiltinTypes::loadStandard()
{
    if (!m_standardLoaded)
        m_standardLoaded = m_standard.load();
    return m_standardLoaded;
}

// Every condition the client names has that name in the standard, with
// its info bits as without them; a code it does not name is unknown to it.
void tst_BuiltinTypes::statusNamesOfTheStandard()
{
    // If loading fails, the test fails with the loader's error text.
    QVERIFY2(loadStandard(), qPrintable(m_standard.error()));
    // The text given for a code the client does not know, taken from a code shown below to be
    // absent from the standard.
    const QString unknown = StatusCode(0x81230000u).name();
    QVERIFY(!m_standard.all().contains(0x81230000u));
    QStringList wrong;
    // All 65536 conditions are tried, each shifted into the top 16 bits: condition 0x800A gives
    // 0x800A0000, which is BadTimeout.
    for (quint32 condition = 0; condition <= 0xFFFFu; ++condition) {
        const quint32 code = condition << 16;
        const QString ours = StatusCode(code).name();
        // Conditions the client has no name for are skipped.
        if (ours == unknown)
            continue;
        const QString standard = m_standard.all().value(code, QStringLiteral("not named"));
        if (ours != standard)
            wrong << QStringLiteral("0x%1 %2 (the standard: %3)")
                             .arg(code, 8, 16, QLatin1Char('0'))
                             .arg(ours, standard);
        // With all 16 info bits set, the name must stay the same.
        if (StatusCode(code | 0xFFFFu).name() != ours)
            wrong << QStringLiteral("0x%1 with its info bits").arg(code | 0xFFFFu, 8, 16);
    }
    // Every mismatch is gathered first, so a failure lists them all at once.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    // The info bits of a data value whose item's queue overflowed.
    QCOMPARE(StatusCode::overflowMask,
             m_standard.code(QStringLiteral("Good#InfoTypeDataValue|Overflow")));
}

// Checks each code the client uses against the standard, both by its value and by the name the
// client gives it.
void tst_BuiltinTypes::statusValuesOfTheStandard_data()
{
    // Each code the client uses, by its name in the client: the standard
    // gives its value.
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("name");
// #name makes the row name, the enum value and the expected text come from one identifier, so they
// cannot drift apart.
#define STANDARD_STATUS(name)                                                                      \
    QTest::newRow(#name) << quint32(StatusCode::name) << QStringLiteral(#name)
    STANDARD_STATUS(Good);
    STANDARD_STATUS(Uncertain);
    STANDARD_STATUS(Bad);
    STANDARD_STATUS(BadUnexpectedError);
    STANDARD_STATUS(BadInternalError);
    STANDARD_STATUS(BadOutOfMemory);
    STANDARD_STATUS(BadCommunicationError);
    STANDARD_STATUS(BadEncodingError);
    STANDARD_STATUS(BadDecodingError);
    STANDARD_STATUS(BadEncodingLimitsExceeded);
    STANDARD_STATUS(BadUnknownResponse);
    STANDARD_STATUS(BadTimeout);
    STANDARD_STATUS(BadServiceUnsupported);
    STANDARD_STATUS(BadShutdown);
    STANDARD_STATUS(BadServerNotConnected);
    STANDARD_STATUS(BadNothingToDo);
    STANDARD_STATUS(BadTooManyOperations);
    STANDARD_STATUS(BadIdentityTokenInvalid);
    STANDARD_STATUS(BadSecureChannelIdInvalid);
    STANDARD_STATUS(BadSessionIdInvalid);
    STANDARD_STATUS(BadSessionClosed);
    STANDARD_STATUS(BadSessionNotActivated);
    STANDARD_STATUS(BadSubscriptionIdInvalid);
    STANDARD_STATUS(BadRequestCancelledByClient);
    STANDARD_STATUS(BadNoCommunication);
    STANDARD_STATUS(BadNodeIdUnknown);
    STANDARD_STATUS(BadAttributeIdInvalid);
    STANDARD_STATUS(BadOutOfRange);
    STANDARD_STATUS(BadSecurityPolicyRejected);
    STANDARD_STATUS(BadTypeMismatch);
    STANDARD_STATUS(BadTooManyPublishRequests);
    STANDARD_STATUS(BadNoSubscription);
    STANDARD_STATUS(BadSequenceNumberUnknown);
    STANDARD_STATUS(BadMessageNotAvailable);
    STANDARD_STATUS(BadTcpMessageTypeInvalid);
    STANDARD_STATUS(BadTcpSecureChannelUnknown);
    STANDARD_STATUS(BadTcpMessageTooLarge);
    STANDARD_STATUS(BadTcpNotEnoughResources);
    STANDARD_STATUS(BadTcpInternalError);
    STANDARD_STATUS(BadTcpEndpointUrlInvalid);
    STANDARD_STATUS(BadRequestInterrupted);
    STANDARD_STATUS(BadRequestTimeout);
    STANDARD_STATUS(BadSecureChannelClosed);
    STANDARD_STATUS(BadSecureChannelTokenUnknown);
    STANDARD_STATUS(BadSequenceNumberInvalid);
    STANDARD_STATUS(BadInvalidArgument);
    STANDARD_STATUS(BadConnectionRejected);
    STANDARD_STATUS(BadDisconnect);
    STANDARD_STATUS(BadConnectionClosed);
    STANDARD_STATUS(BadInvalidState);
    STANDARD_STATUS(BadRequestTooLarge);
    STANDARD_STATUS(BadResponseTooLarge);
    STANDARD_STATUS(BadProtocolVersionUnsupported);
#undef STANDARD_STATUS
}

// The name must be one the standard knows, its value must equal the client's, and the client must
// give that value the same name back.
void tst_BuiltinTypes::statusValuesOfTheStandard()
{
    QFETCH(quint32, code);
    QFETCH(QString, name);
    QVERIFY2(loadStandard(), qPrintable(m_standard.error()));
    QVERIFY2(m_standard.contains(name), "not a name of the standard");
    QCOMPARE(code, m_standard.code(name));
    QCOMPARE(StatusCode(code).name(), name);
}

// Checks the severity taken from the two top bits at their edges, the overflow bits, and the text
// form of a code.
void tst_BuiltinTypes::statusSeverityBoundaries()
{
    // The two top bits: good, uncertain, bad (and the reserved 11 is bad too).
    QVERIFY(StatusCode(0x3FFFFFFFu).isGood());
    QVERIFY(!StatusCode(0x3FFFFFFFu).isBad());
    QVERIFY(!StatusCode(0x40000000u).isGood());
    QVERIFY(!StatusCode(0x7FFFFFFFu).isBad());
    QVERIFY(StatusCode(0x80000000u).isBad());
    QVERIFY(StatusCode(0xC0000000u).isBad());
    QVERIFY(!StatusCode(0xC0000000u).isGood());
    // Overflow needs both the data-value info type and the overflow bit.
    QVERIFY(StatusCode(0x80000480u).isOverflow());
    QVERIFY(!StatusCode(0x00000400u).isOverflow());
    QVERIFY(!StatusCode(0x00000080u).isOverflow());
    QCOMPARE(StatusCode(0x00000480u).condition(), StatusCode(StatusCode::Good));
    QCOMPARE(StatusCode().toString(), QStringLiteral("0x00000000 Good"));
    // The text keeps the info bits in the hex number but takes the name from the condition alone.
    QCOMPARE(StatusCode(0x80340480u).toString(), QStringLiteral("0x80340480 BadNodeIdUnknown"));
}

void tst_BuiltinTypes::readerArraysAndSlices()
{
    // In order: a status array of two, a string array of three (a, null, empty) and a null UInt32
    // array.
    const QByteArray bytes = hex("02000000 01000000 0000a080 "
                                 "03000000 01000000 61 ffffffff 00000000 "
                                 "ffffffff");
    BinaryReader r(bytes);
    QCOMPARE(r.readStatusCodeArray(),
             (QVector<StatusCode>{StatusCode(1), StatusCode(0x80A00000u)}));
    const QStringList strings = r.readStringArray();
    QCOMPARE(strings.size(), 3);
    QCOMPARE(strings.at(0), QStringLiteral("a"));
    QVERIFY(strings.at(1).isNull());
    QVERIFY(!strings.at(2).isNull());
    QVERIFY(strings.at(2).isEmpty());
    // A null array reads as empty and is no failure.
    QCOMPARE(r.readUInt32Array(), QVector<quint32>{});
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());

    // Counts bounded by what follows: two of four bytes fit, three do not.
    const QByteArray two = hex("02000000 04030201 08070605");
    BinaryReader fits(two);
    QCOMPARE(fits.readUInt32Array(), (QVector<quint32>{0x01020304u, 0x05060708u}));
    QVERIFY(fits.ok());
    QByteArray three = two;
    // A count of 3 needs 12 bytes, but only 8 follow.
    three[0] = 3;
    BinaryReader over(three);
    QVERIFY(over.readUInt32Array().isEmpty());
    QCOMPARE(over.status(), StatusCode(StatusCode::BadDecodingError));
    // After a failed array read the reader is at the end, so nothing after the failure is read.
    QCOMPARE(over.position(), three.size());

    // A byte string of negative length other than -1 is null too.
    const QByteArray minusTwo = hex("feffffff 00");
    BinaryReader neg(minusTwo);
    bool isNull = false;
    QVERIFY(neg.readByteString(&isNull).isEmpty());
    QVERIFY(isNull);
    QVERIFY(neg.ok());
    // Only the length is consumed; the byte after it stays unread.
    QCOMPARE(neg.position(), 4);

    // Exactly the bytes left are taken; one more fails.
    const QByteArray raw = hex("01 02 03");
    BinaryReader exact(raw);
    QVERIFY(exact.skip(1));
    QCOMPARE(exact.readRawBytes(2), hex("02 03"));
    QVERIFY(exact.ok());
    BinaryReader past(raw);
    QVERIFY(past.skip(1));
    QCOMPARE(past.readRawBytes(3), QByteArray());
    QCOMPARE(past.status(), StatusCode(StatusCode::BadDecodingError));
    // A failed raw read also moves the reader to the end.
    QCOMPARE(past.remaining(), 0);

    // Slices only within the bytes.
    BinaryReader s(raw);
    // slice takes a start and an end: (1, 2) gives the one byte at index 1. A start equal to the
    // end, an end past the bytes, a negative start or a reversed range each give an empty array.
    QCOMPARE(s.slice(0, 3), raw);
    QCOMPARE(s.slice(1, 2), hex("02"));
    QCOMPARE(s.slice(2, 2), QByteArray());
    QCOMPARE(s.slice(0, 4), QByteArray());
    QCOMPARE(s.slice(-1, 2), QByteArray());
    QCOMPARE(s.slice(2, 1), QByteArray());
}

// Patching overwrites four bytes in place, but only when all four lie inside the buffer; other
// writes append after what is already there.
void tst_BuiltinTypes::writerPatchStaysInside()
{
    QByteArray out = hex("00000000 0000");
    BinaryWriter w(&out);
    // Offset 2 covers bytes 2 to 5 of the six, written little-endian.
    w.patchUInt32(2, 0x04030201u);
    QCOMPARE(out, hex("00000102 0304"));
    // Offset 3 would reach byte 6, one past the end, and offset -1 lies before the start, so
    // neither changes anything.
    w.patchUInt32(3, 0xFFFFFFFFu);
    w.patchUInt32(-1, 0xFFFFFFFFu);
    QCOMPARE(out, hex("00000102 0304"));
    // The writer appends after the six bytes already there: a count of 2, then "a", then ffffffff
    // for the null string.
    w.writeStringArray({QStringLiteral("a"), QString()});
    w.writeUInt32Array({7});
    QCOMPARE(out, hex("00000102 0304 02000000 01000000 61 ffffffff 01000000 07000000"));
}

// DateTime counts 100 ns ticks from 1601, so 11644473600 s × 10^7 = 116444736000000000 ticks, and
// 1 ms is 10000 ticks.
void tst_BuiltinTypes::dateTimeEpoch()
{
    // 1970-01-01 is 11644473600 s after 1601-01-01, in 100 ns ticks.
    QCOMPARE(DateTime::fromUnixMs(0), 116444736000000000LL);
    QCOMPARE(DateTime::fromUnixMs(1), 116444736000010000LL);
    QCOMPARE(DateTime::toUnixMs(116444736000010000LL), qint64(1));
    // Converting a whole-millisecond time there and back must give the same value.
    QCOMPARE(DateTime::toUnixMs(DateTime::fromUnixMs(1700000000123LL)), 1700000000123LL);
    // now() must lie between two wall-clock readings taken before and after it.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 now = DateTime::toUnixMs(DateTime::now());
    QVERIFY(now >= before);
    QVERIFY(now <= QDateTime::currentMSecsSinceEpoch());
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application, and the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_BuiltinTypes)
#include "tst_builtintypes.moc"
