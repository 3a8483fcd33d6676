// Encoding and bounded decoding of the built-in types, on byte fixtures.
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

Q_DECLARE_METATYPE(OpcUa::NodeId)
Q_DECLARE_METATYPE(OpcUa::Variant)
Q_DECLARE_METATYPE(OpcUa::DataValue)

namespace {

QByteArray hex(const char *s)
{
    return QByteArray::fromHex(QByteArray(s).replace(' ', ""));
}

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
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

enum class Decoder { NodeId, Variant, DataValue, DiagnosticInfo, ExtensionObject, String };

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
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += hex("98 01 00 00 00");
    out += hex("01 01");
    return out;
}

QByteArray nestedDiagnostics(int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += hex("40");
    out += hex("00");
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Decoder)

class tst_BuiltinTypes : public QObject
{
    Q_OBJECT

private slots:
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
};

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
    w.writeString(QString());
    w.writeString(QStringLiteral("ab"));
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
    r.readByteString(&isNull);
    QVERIFY(isNull);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
    // Reading past the end fails once and for all.
    QCOMPARE(r.readUInt32(), 0u);
    QCOMPARE(r.status(), StatusCode(StatusCode::BadDecodingError));

    const QByteArray emptyBytes = hex("00000000");

    BinaryReader empty(emptyBytes);
    const QString s = empty.readString();
    QVERIFY(!s.isNull());
    QVERIFY(s.isEmpty());
}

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
    QCOMPARE(got.locale.isNull(), locale.isNull());
    QCOMPARE(got.text, text);
    QCOMPARE(got.text.isNull(), text.isNull());
}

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
    QTest::newRow("DateTime") << hex("0d 00 80 3e d5 de b1 9d 01")
                              << Variant::fromInteger(BuiltinType::DateTime,
                                                      DateTime::fromUnixMs(0));
    QTest::newRow("Int32[]{1,2}") << hex("86 02 00 00 00 01 00 00 00 02 00 00 00")
                                  << Variant::fromInt32Array({1, 2});
    QTest::newRow("Int32[] empty") << hex("86 00 00 00 00") << Variant::fromInt32Array({});
    QTest::newRow("Double[]") << hex("8b 01 00 00 00 00 00 00 00 00 00 f0 3f")
                              << Variant::fromDoubleArray({1.0});
    QTest::newRow("NodeId scalar") << hex("11 01 01 f0 13")
                                   << Variant::fromEncoded(BuiltinType::NodeId, hex("01 01 f0 13"));
    Variant matrix = Variant::fromInt32Array({1, 2, 3, 4, 5, 6});
    matrix.setArrayDimensions({2, 3});
    QTest::newRow("Int32 2x3 matrix")
            << hex("c6 06000000 01000000 02000000 03000000 04000000 05000000 06000000 "
                   "02000000 02000000 03000000")
            << matrix;
}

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
    samples.status = StatusCode(0x00000480u);
    samples.hasSourceTimestamp = true;
    samples.sourceTimestamp = DateTime::fromUnixMs(0);
    samples.hasSourcePicoseconds = true;
    samples.sourcePicoseconds = 5;
    samples.hasServerTimestamp = true;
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
    QVERIFY(DataValue::decode(r) == value);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
}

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
    QCOMPARE(encoded(DiagnosticInfo()), hex("00"));
}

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

void tst_BuiltinTypes::malformed_data()
{
    QTest::addColumn<Decoder>("decoder");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("status");
    const quint32 dec = StatusCode::BadDecodingError;
    const quint32 limit = StatusCode::BadEncodingLimitsExceeded;
    QTest::newRow("node id truncated") << Decoder::NodeId << hex("02 01 00 70") << dec;
    QTest::newRow("node id unknown form") << Decoder::NodeId << hex("07 00") << dec;
    QTest::newRow("node id with expanded flags") << Decoder::NodeId << hex("80 00") << dec;
    QTest::newRow("string longer than message") << Decoder::String << hex("05000000 6162") << dec;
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
    QTest::newRow("array count one too many")
            << Decoder::Variant << hex("86 02000000 01000000 0200") << dec;
    QTest::newRow("variant type 32") << Decoder::Variant << hex("20") << dec;
    QTest::newRow("variant scalar variant") << Decoder::Variant << hex("18 01 01") << dec;
    QTest::newRow("dimensions on a scalar") << Decoder::Variant << hex("46 01000000") << dec;
    QTest::newRow("dimensions disagree with length")
            << Decoder::Variant << hex("c6 02000000 01000000 02000000 02000000 03000000 01000000")
            << dec;
    QTest::newRow("dimension zero")
            << Decoder::Variant << hex("c6 00000000 02000000 00000000 00000000") << dec;
    QTest::newRow("variants nested too deep") << Decoder::Variant << nestedVariants(12) << limit;
    QTest::newRow("diagnostics nested too deep")
            << Decoder::DiagnosticInfo << nestedDiagnostics(12) << limit;
    // Ten levels in all are taken (n wrappers around the innermost), eleven not.
    QTest::newRow("variants a level beyond the limit")
            << Decoder::Variant << nestedVariants(10) << limit;
    QTest::newRow("diagnostics a level beyond the limit")
            << Decoder::DiagnosticInfo << nestedDiagnostics(10) << limit;
    QTest::newRow("data value truncated status") << Decoder::DataValue << hex("02 0000") << dec;
    QTest::newRow("extension object bad encoding")
            << Decoder::ExtensionObject << hex("00 00 05") << dec;
    // Encodings 0 to 2 are known, 3 is the first that is not.
    QTest::newRow("extension object encoding 3")
            << Decoder::ExtensionObject << hex("00 00 03 00000000") << dec;
    QTest::newRow("extension object body beyond message")
            << Decoder::ExtensionObject << hex("00 00 01 10000000 00") << dec;
    // Within the limits the same shapes decode.
    QTest::newRow("variants nested 8 deep") << Decoder::Variant << nestedVariants(8) << 0u;
    QTest::newRow("diagnostics nested 8 deep")
            << Decoder::DiagnosticInfo << nestedDiagnostics(8) << 0u;
    QTest::newRow("variants nested to the limit") << Decoder::Variant << nestedVariants(9) << 0u;
    QTest::newRow("extension object of XML")
            << Decoder::ExtensionObject << hex("00 00 02 02000000 3c3e") << 0u;
    QTest::newRow("diagnostics nested to the limit")
            << Decoder::DiagnosticInfo << nestedDiagnostics(9) << 0u;
}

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
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 1), BinaryReader::maxArrayLength);
    constexpr int decodes = 200;
    const qint64 before = threadCpuUs();
    for (int i = 0; i < decodes; ++i) {
        int consumed = 0;
        QCOMPARE(decodeStatus(Decoder::Variant, bytes, &consumed),
                 quint32(StatusCode::BadDecodingError));
    }
    const qint64 spentMs = (threadCpuUs() - before) / 1000;
    QVERIFY2(spentMs < PeerWait::scaledMs(100),
             qPrintable(QStringLiteral("%1 decodes of a hostile count took %2 ms of processor time")
                                .arg(decodes)
                                .arg(spentMs)));
}

void tst_BuiltinTypes::statusNames()
{
    QCOMPARE(StatusCode(0).name(), QStringLiteral("Good"));
    QCOMPARE(StatusCode(StatusCode::BadTimeout).name(), QStringLiteral("BadTimeout"));
    // The info bits do not change the name.
    QCOMPARE(StatusCode(0x80AE0480u).name(), QStringLiteral("BadConnectionClosed"));
    QCOMPARE(StatusCode(0x80BE0000u).name(), QStringLiteral("BadProtocolVersionUnsupported"));
    QCOMPARE(StatusCode(0x81230000u).name(), QStringLiteral("Unknown StatusCode"));
    QVERIFY(StatusCode(0x80000000u).isBad());
    QVERIFY(!StatusCode(0x40000000u).isBad());
    QVERIFY(StatusCode(0x00000480u).isOverflow());
    QVERIFY(!StatusCode(0x00000080u).isOverflow());
    // The value type: a condition compares without its info bits; the text
    // gives the code and its name.
    QCOMPARE(StatusCode(0x80AE0480u).condition(), StatusCode(StatusCode::BadConnectionClosed));
    QVERIFY(StatusCode(0x80AE0480u) != StatusCode::BadConnectionClosed);
    QCOMPARE(StatusCode(StatusCode::BadTimeout).toString(),
             QStringLiteral("0x800a0000 BadTimeout"));
    QVERIFY(StatusCode().isGood());
}

QTEST_APPLESS_MAIN(tst_BuiltinTypes)
#include "tst_builtintypes.moc"
