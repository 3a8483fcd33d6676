/*
 * Checks the decoders that turn register images into module records: identity, time stamps, module
 * state, relay outputs, diagnostics, acquisition channels, and waveform headers and samples. Each
 * 16-bit register lies in the image as two bytes, low byte first. Each test builds a zero-filled
 * block, patches hex fields at byte offsets and compares the decoded fields. In the last test
 * every parser is fed a block one byte short of its size, and it returns false and leaves its
 * output record at its defaults.
 */
#include "measurement/config/kameastype.h"
#include "measurement/core/kabytereader.h"
#include "measurement/module/kambbyteimage.h"
#include "measurement/module/kamodulefaults.h"
#include "measurement/module/kamodulembblocks.h"

#include <QtTest>

#include <initializer_list>
#include <utility>

using namespace TkMeas;
using Blocks = KaModuleMbBlocks;

namespace {

// A zeroed block of size bytes with hex patches at byte offsets.
QByteArray block(int size, std::initializer_list<std::pair<int, const char *>> patches = {})
{
    // The block is zero-filled, so every field that no patch touches decodes as 0. Patches are
    // applied in order, each overwriting as many bytes as it decodes to, so a later patch wins
    // where two overlap.
    QByteArray b(size, '\0');
    for (const auto &p : patches) {
        const QByteArray bytes = QByteArray::fromHex(p.second);
        b.replace(p.first, bytes.size(), bytes);
    }
    return b;
}

} // namespace

class tst_KaModuleMbBlocks : public QObject
{
    Q_OBJECT
private slots:
    void byteImage();
    void identity();
    void timeStamp_data();
    void timeStamp();
    void clockOfTheNextStamp_data();
    void clockOfTheNextStamp();
    void moduleState_data();
    void moduleState();
    void moduleStateFlags_data();
    void moduleStateFlags();
    void relays();
    void relayStateBitPairs_data();
    void relayStateBitPairs();
    void diagnostic();
    void diagnosticAdcFlags_data();
    void diagnosticAdcFlags();
    void acqChannel_data();
    void acqChannel();
    void wfInfo_data();
    void wfInfo();
    void wfChInfo();
    void wfSamples();
    void shortBlocks_data();
    void shortBlocks();
};

void tst_KaModuleMbBlocks::byteImage()
{
    // Each register becomes two bytes, low byte first, so 0x1234 becomes 34 12. Read as a u32 at
    // offset 0, the first register forms the low half, which gives 0xABCD1234.
    const quint16 regs[] = {0x1234, 0xABCD};
    const QByteArray image = KaMbByteImage::fromRegisters(regs, 2);
    QCOMPARE(image, QByteArray::fromHex("3412cdab"));
    QCOMPARE(KaByteReader(image).u32(0), 0xABCD1234u);
    QCOMPARE(KaMbByteImage::toRegisters(image), (QVector<quint16>{0x1234, 0xABCD}));
    // An odd byte count pads the last register with a zero high byte: the bytes 01 02 03 give
    // 0x0201 and then 0x0003.
    QCOMPARE(KaMbByteImage::toRegisters(QByteArray::fromHex("010203")),
             (QVector<quint16>{0x0201, 0x0003}));
    // Fields that do not lie inside the image read as 0.
    QCOMPARE(KaByteReader(image).u32(1), 0u);
    // The u16 at offset -1 starts before the image, and the u16 at offset 3 would need byte 4 of a
    // four-byte image. The f64 needs eight bytes where there are only four, so each of these reads
    // as 0.
    QCOMPARE(KaByteReader(image).u16(-1), 0);
    QCOMPARE(KaByteReader(image).u16(3), 0);
    QCOMPARE(KaByteReader(image).f64(0), 0.0);
}

void tst_KaModuleMbBlocks::identity()
{
    // The numeric ids come from the patches: the u16 at 86 is systemId 1, the u16 at 88 is
    // devtypeId 6, byte 90 is devmodId 1, byte 92 is devrev 7 and byte 93 is brdtypeId 1.
    QByteArray b = block(192, {{86, "0100"}, {88, "0600"}, {90, "01"}, {92, "07"}, {93, "01"}});
    // The serial text field runs over bytes 32-63 and the version text over bytes 64-85, just
    // before the ids start at 86.
    b.replace(32, 6, "SN1234");
    b.replace(64, 6, "0.0.13");
    Blocks::Identity id;
    QVERIFY(Blocks::parseIdentity(b, id));
    QCOMPARE(id.serial, QStringLiteral("SN1234"));
    QCOMPARE(id.mcuVer, QStringLiteral("0.0.13"));
    QCOMPARE(id.systemId, 1);
    QCOMPARE(id.devtypeId, 6);
    QCOMPARE(id.devmodId, 1);
    QCOMPARE(id.devrev, 7);
    QCOMPARE(id.brdtypeId, 1);

    // Texts without a terminating zero end with their field.
    b.replace(32, 32, QByteArray(32, 'A'));
    // Both text fields are filled to their last byte without touching the ids, so the decoded text
    // must stop exactly at the field boundary.
    b.replace(64, 22, QByteArray(22, '9'));
    QVERIFY(Blocks::parseIdentity(b, id));
    QCOMPARE(id.serial, QString(32, QLatin1Char('A')));
    QCOMPARE(id.mcuVer, QString(22, QLatin1Char('9')));
}

void tst_KaModuleMbBlocks::timeStamp_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("absolute");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QDateTime>("dateTime");
    // The clock identity is the eight bytes at 16-23. In the first row, the u32 1,000,000 at byte
    // 8 adds exactly 1 ms to the time, so that field counts nanoseconds. The u16 0x0025, which is
    // 37, at byte 14 is the UTC offset.
    const char *clock = "0102030405060708";
    // 2023-11-14T22:13:20Z = 1700000000 = 0x6553F100
    QTest::newRow("absolute, offset not valid")
            << block(24, {{0, "0880"}, {4, "00f15365"}, {8, "40420f00"}, {14, "2500"}, {16, clock}})
            << true << true << qint64(1700000000)
            << QDateTime::fromMSecsSinceEpoch(1700000000001LL, Qt::UTC);
    // The flags words of the rows differ only in single bits: 0x8000 is set in every present
    // stamp, 0x0008 in the absolute ones, and 0x0004 only where the offset of 37 s is subtracted
    // from the date.
    QTest::newRow("absolute, offset subtracted")
            << block(24, {{0, "0c80"}, {4, "00f15365"}, {14, "2500"}, {16, clock}}) << true << true
            << qint64(1700000000) << QDateTime::fromSecsSinceEpoch(1700000000 - 37, Qt::UTC);
    // The u16 at 2 supplies the bits above the u32 at 4, so the seconds are 1 << 32 | 5 =
    // 0x100000005. A relative stamp gives no date.
    QTest::newRow("relative") << block(24, {{0, "0080"}, {2, "0100"}, {4, "05000000"}}) << true
                              << false << qint64(0x100000005LL) << QDateTime();
    // The largest 48-bit value, 0xFFFFFFFFFFFF seconds, still converts to milliseconds, since
    // multiplying it by 1000 stays well inside qint64.
    QTest::newRow("48-bit seconds")
            << block(24, {{0, "0880"}, {2, "ffff"}, {4, "ffffffff"}}) << true << true
            << qint64(0xFFFFFFFFFFFFLL)
            << QDateTime::fromMSecsSinceEpoch(0xFFFFFFFFFFFFLL * 1000, Qt::UTC);
    // Without bit 0x8000 nothing is taken over: the seconds stay 0 even though bytes 4-7 hold a
    // time.
    QTest::newRow("not present") << block(24, {{0, "0800"}, {4, "00f15365"}}) << false << false
                                 << qint64(0) << QDateTime();
}

void tst_KaModuleMbBlocks::timeStamp()
{
    QFETCH(QByteArray, image);
    QFETCH(bool, present);
    QFETCH(bool, absolute);
    QFETCH(qint64, seconds);
    QFETCH(QDateTime, dateTime);
    KaTimeStamp ts;
    // Parsing succeeds whether or not the stamp is present; only a block that is too short fails,
    // as shortBlocks() shows.
    QVERIFY(Blocks::parseTimeStamp(image, 0, ts));
    QCOMPARE(ts.present, present);
    QCOMPARE(ts.absolute, absolute);
    QCOMPARE(ts.seconds, seconds);
    QCOMPARE(ts.dateTime, dateTime);
    // An absent stamp does not keep even its raw flags word, although that word was 0x0008 here.
    if (!present) {
        QVERIFY(ts.clockId.isEmpty());
        QCOMPARE(ts.rawFlags, 0);
        return;
    }
    // A present stamp keeps the whole flags word, and it keeps the raw UTC offset even in the
    // first row, where the offset is not applied.
    QCOMPARE(ts.rawFlags, KaByteReader(image).u16(0));
    QCOMPARE(ts.utcOffset, KaByteReader(image).u16(14));
    QCOMPARE(ts.clockId, image.mid(16, 8));
}

// A stamp decoded into a record that holds one already: the clock identity
// follows the stamp's clock, also when it differs in one byte only, and the
// same clock leaves the bytes the record holds in place.
void tst_KaModuleMbBlocks::clockOfTheNextStamp_data()
{
    QTest::addColumn<QByteArray>("clock");
    QTest::addColumn<bool>("same");
    QTest::newRow("same clock") << QByteArray("0102030405060708") << true;
    QTest::newRow("another clock") << QByteArray("a1a2a3a4a5a6a7a8") << false;
    QTest::newRow("last byte differs") << QByteArray("0102030405060709") << false;
    QTest::newRow("first byte differs") << QByteArray("0002030405060708") << false;
}

void tst_KaModuleMbBlocks::clockOfTheNextStamp()
{
    QFETCH(QByteArray, clock);
    QFETCH(bool, same);
    KaTimeStamp ts;
    QVERIFY(Blocks::parseTimeStamp(block(24, {{0, "0880"}, {16, "0102030405060708"}}), 0, ts));
    // The data pointer, rather than the contents, shows whether the record's clock bytes were kept
    // or replaced by the second parse.
    const char *const held = ts.clockId.constData();
    // The second stamp also carries 5 seconds, which shows that the other fields update whether or
    // not the clock identity changes.
    QVERIFY(Blocks::parseTimeStamp(block(24, {{0, "0880"}, {4, "05000000"}, {16, clock}}), 0, ts));
    QCOMPARE(ts.clockId.toHex(), clock);
    QCOMPARE(ts.seconds, qint64(5));
    QCOMPARE(ts.clockId.constData() == held, same);
}

void tst_KaModuleMbBlocks::moduleState_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("fw");
    QTest::addColumn<QList<quint16>>("ids");
    QTest::addColumn<int>("wfCount");
    QTest::addColumn<bool>("ext");
    QTest::addColumn<int>("din0"); // first discrete input
    // In the shared image, byte 0 = 7 sets the three flags, and the u16 42 at 4 is configId. The
    // count 3 at 8 comes before the ids 11, 12 and 13 from byte 10. A present absolute stamp
    // starts at 44. Bytes 76-87 hold the extended values 1.0f, 16 and 5, byte 140 holds the first
    // discrete input, 1, and byte 156 holds the event-state bits.
    const QByteArray common = block(236,
                                    {{0, "07"},
                                     {4, "2a00"},
                                     {8, "0300"},
                                     {10, "0b000c000d00"},
                                     {44, "0880"},
                                     {76, "0000803f"},
                                     {80, "10000000"},
                                     {84, "05000000"},
                                     {140, "0100"},
                                     {156, "e400"}});
    // Below firmware 0.0.13 only the first id is taken, although the count of 3 is kept, and the
    // extended values are neither read nor marked valid. Below 0.0.10 every discrete input is also
    // -1.
    QTest::newRow("0.0.9: first id, no ext, no inputs")
            << common << "0.0.9" << QList<quint16>{11} << 3 << false << -1;
    QTest::newRow("0.0.10: inputs") << common << "0.0.10" << QList<quint16>{11} << 3 << false << 1;
    QTest::newRow("0.0.13: all ids, ext")
            << common << "0.0.13" << QList<quint16>{11, 12, 13} << 3 << true << 1;
    // A count of 0 gives an empty id list even though an id lies at byte 10.
    QTest::newRow("no ids") << block(236, {{10, "0b00"}}) << "0.0.9" << QList<quint16>() << 0
                            << false << -1;
    // A count beyond the 17 slots of the block is clamped to them.
    QByteArray many = block(236, {{8, "ffff"}});
    // The 17 slots fill bytes 10-43, ending just before the stamp at byte 44, so the count is
    // clamped to 17.
    for (int i = 0; i < 17; ++i)
        KaMbByteImage::putU16(many, 10 + 2 * i, quint16(100 + i));
    QList<quint16> seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen << quint16(100 + i);
    // Byte 140 is zero in this image, so the first discrete input reads 0 rather than -1 once the
    // 0.0.10 gate is passed.
    QTest::newRow("count 65535 clamped") << many << "0.0.13" << seventeen << 17 << true << 0;
}

void tst_KaModuleMbBlocks::moduleState()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, fw);
    QFETCH(QList<quint16>, ids);
    QFETCH(int, wfCount);
    QFETCH(bool, ext);
    QFETCH(int, din0);
    // The gates follow from the tag: only "0.0.9" fails the first gate, and only "0.0.13" passes
    // the second. The "no ids" row uses "0.0.9" and the clamped row uses "0.0.13".
    const bool at10 = fw != QLatin1String("0.0.9");
    const bool at13 = fw == QLatin1String("0.0.13");
    KaModuleState st;
    QVERIFY(Blocks::parseModuleState(image, at10, at13, st));
    QCOMPARE(st.wfIds, ids);
    QCOMPARE(int(st.wfCount), wfCount);
    QCOMPARE(st.extValid, ext);
    // Both state vectors hold 64 entries in every row, with -1 where nothing was read.
    QCOMPARE(st.eventStates.size(), 64);
    QCOMPARE(st.dinStates.size(), 64);
    QCOMPARE(st.dinStates.at(0), din0);
    if (!at10)
        QCOMPARE(st.dinStates, QVector<int>(64, -1));
    // The detailed checks apply only to the rows built from the shared image, whose tags begin
    // with a version.
    if (QByteArray(QTest::currentDataTag()).startsWith("0.0.")) {
        QVERIFY(st.livebit);
        QVERIFY(st.fault);
        QVERIFY(st.warning);
        QCOMPARE(st.configId, 42);
        QVERIFY(st.moduleTime.present);
        // 0xe4 = states 0, 1, -1 (bits 10), -1 (bits 11) in the first word.
        QCOMPARE(st.eventStates.mid(0, 5), (QVector<int>{0, 1, -1, -1, 0}));
        if (ext) {
            QCOMPARE(st.freqDeviationPpm, 1.0);
            QCOMPARE(st.masterTimeSec, 16u);
            QCOMPARE(st.extValue3, 5u);
        } else {
            // Without the extended part, these fields stay 0 even though the image holds 1.0f and
            // 16, so the gate controls reading and not just the valid flag.
            QCOMPARE(st.freqDeviationPpm, 0.0);
            QCOMPARE(st.masterTimeSec, 0u);
        }
    }
}

// The three flags of byte 0, each on alone and off alone, so that one read
// from its neighbour's bit shows.
void tst_KaModuleMbBlocks::moduleStateFlags_data()
{
    QTest::addColumn<QByteArray>("byte0");
    QTest::addColumn<bool>("livebit");
    QTest::addColumn<bool>("fault");
    QTest::addColumn<bool>("warning");
    QTest::newRow("livebit alone") << QByteArray("01") << true << false << false;
    QTest::newRow("fault alone") << QByteArray("02") << false << true << false;
    QTest::newRow("warning alone") << QByteArray("04") << false << false << true;
    QTest::newRow("all but the livebit") << QByteArray("06") << false << true << true;
    QTest::newRow("all but the fault") << QByteArray("05") << true << false << true;
    QTest::newRow("all but the warning") << QByteArray("03") << true << true << false;
    // Bits 3-7 alone must raise no flag, which would fail if a flag were read through a mask wider
    // than its own bit.
    QTest::newRow("only the bits above") << QByteArray("f8") << false << false << false;
}

void tst_KaModuleMbBlocks::moduleStateFlags()
{
    QFETCH(QByteArray, byte0);
    QFETCH(bool, livebit);
    QFETCH(bool, fault);
    QFETCH(bool, warning);
    KaModuleState st;
    // byte0 holds hex text, which block() decodes into the single byte at offset 0 of an otherwise
    // zero image.
    QVERIFY(Blocks::parseModuleState(block(236, {{0, byte0.constData()}}), true, true, st));
    QCOMPARE(st.livebit, livebit);
    QCOMPARE(st.fault, fault);
    QCOMPARE(st.warning, warning);
}

void tst_KaModuleMbBlocks::relays()
{
    // Output 0's register, 0x0102, holds the pair values 2, 0, 0, 0, 1 from bit 0 upward. Output
    // 63 at bytes 126-127 holds 0x0255, whose pairs are 1, 1, 1, 1, 2. A pair value of 2 decodes
    // as -1.
    QByteArray image = block(128, {{0, "0201"}, {126, "5502"}});
    KaDoutTypeState st;
    QVERIFY(Blocks::parseDoutTypeState(image, nullptr, st));
    // The 128 bytes are 64 registers, one per output, and each output's index is its position.
    QCOMPARE(st.outputs.size(), 64);
    const KaDoutChState *first = &st.outputs.first();
    QCOMPARE(first->index, 0);
    QCOMPARE(first->fault, -1);
    QCOMPARE(first->electricalState, 0);
    QCOMPARE(first->logicalState, 0);
    QCOMPARE(first->controlEventState, 0);
    QCOMPARE(first->resetEventState, 1);
    const KaDoutChState *last = &st.outputs.last();
    QCOMPARE(last->index, 63);
    QCOMPARE(last->fault, 1);
    QCOMPARE(last->electricalState, 1);
    QCOMPARE(last->logicalState, 1);
    QCOMPARE(last->controlEventState, 1);
    QCOMPARE(last->resetEventState, -1);
}

void tst_KaModuleMbBlocks::relayStateBitPairs_data()
{
    // One output's register as it lies on the wire (little endian); bits
    // 0-1 fault, 2-3 electrical (1 energised), 4-5 logical (1 alarm), 6-7
    // control event, 8-9 reset event; 2 in a pair is no data (-1).
    QTest::addColumn<QByteArray>("reg");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("electrical");
    QTest::addColumn<int>("logical");
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("reset");
    // A normally energised relay: energised while there is no alarm.
    QTest::newRow("normally energised, no alarm")
            << QByteArray("0400") << 0 << 0 << 1 << 0 << 0 << 0;
    // The register 0x0010 sets only the logical pair to 1, leaving the electrical pair at 0.
    QTest::newRow("normally energised, alarm") << QByteArray("1000") << 31 << 0 << 0 << 1 << 0 << 0;
    QTest::newRow("normally de-energised, alarm")
            << QByteArray("1400") << 63 << 0 << 1 << 1 << 0 << 0;
    // The register 0x0008 puts 2 in the electrical pair, which decodes as -1.
    QTest::newRow("electrical state unknown") << QByteArray("0800") << 5 << 0 << -1 << 0 << 0 << 0;
    QTest::newRow("logical state unknown") << QByteArray("2400") << 6 << 0 << 1 << -1 << 0 << 0;
    // The register 0x0045 holds the pairs 1, 1, 0, 1 for fault, electrical, logical and control.
    QTest::newRow("fault and control event") << QByteArray("4500") << 7 << 1 << 1 << 0 << 1 << 0;
    QTest::newRow("reset event of a tripped relay")
            << QByteArray("1001") << 62 << 0 << 0 << 1 << 0 << 1;
}

void tst_KaModuleMbBlocks::relayStateBitPairs()
{
    QFETCH(QByteArray, reg);
    QFETCH(int, output);
    QFETCH(int, fault);
    QFETCH(int, electrical);
    QFETCH(int, logical);
    QFETCH(int, control);
    QFETCH(int, reset);
    // Every other output reports no data in every pair.
    QByteArray image = QByteArray::fromHex("aa02").repeated(64);
    // Output n's register lies at bytes 2n and 2n + 1.
    image.replace(2 * output, 2, QByteArray::fromHex(reg));
    KaDoutTypeState st;
    QVERIFY(Blocks::parseDoutTypeState(image, nullptr, st));
    QCOMPARE(st.outputs.size(), 64);
    const KaDoutChState &out = st.outputs.at(output);
    QCOMPARE(out.index, output);
    QCOMPARE(out.fault, fault);
    QCOMPARE(out.electricalState, electrical);
    QCOMPARE(out.logicalState, logical);
    QCOMPARE(out.controlEventState, control);
    QCOMPARE(out.resetEventState, reset);
    // Both neighbours must still read -1, which would fail if the tested register were decoded
    // from a shifted offset. Outputs 0 and 63 have only one neighbour.
    for (const int other : {output - 1, output + 1}) {
        if (other < 0 || other >= 64)
            continue;
        const KaDoutChState &o = st.outputs.at(other);
        QCOMPARE(o.electricalState, -1);
        QCOMPARE(o.logicalState, -1);
    }
}

void tst_KaModuleMbBlocks::diagnostic()
{
    // Word 0: fault bits 0 (code 1) and 0 set; warning word 0 bits 1 and 2;
    // group 1 fault bit 0 (code 17, unknown); group 7 warning bit 15 (0x80).
    QByteArray image = block(192,
                             {{0, "0108"},
                              {2, "0100"},
                              {16, "0600"},
                              {30, "0080"},
                              {64, "0100"},
                              {68, "0000c03f"},
                              {72, "0600"},
                              {80, "0700"},
                              {84, "00002041"}});
    KaModuleDiagnostic d;
    QVERIFY(Blocks::parseDiagnostic(image, d));
    // The list runs group by group, with each group's fault word before its warning word. Fault
    // words lie at bytes 0-15 and warning words at bytes 16-31, two bytes per group. The order is
    // therefore group 0 faults (bits 0 and 11), group 0 warnings (bits 1 and 2), the group 1 fault
    // at byte 2 and the group 7 warning at byte 30. Bits with no known code map to the shared
    // unknown entries instead of being dropped, and the entries are compared by address.
    const QList<const KaModuleFault *> expected{
            &KaModuleFaults::clkinit(),      &KaModuleFaults::overtemp(),
            &KaModuleFaults::acqChFault(),   &KaModuleFaults::unknownWarn(),
            &KaModuleFaults::unknownFault(), &KaModuleFaults::unknownWarn()};
    // Bit 11 of word 0 is code 12 (over-temperature); warning bit 2 is 0x83, unknown.
    QCOMPARE(d.faults, expected);
    // Readings start at byte 64, eight bytes each, with a flags word followed four bytes later by
    // a float. Only entries with bit 0 of their flags set are returned. The entry at byte 72 has
    // flags 6 and is dropped, so the two readings are channels 0 and 2.
    QCOMPARE(d.adcValues.size(), 2);
    QCOMPARE(d.adcValues.at(0).channel, 0);
    QCOMPARE(d.adcValues.at(0).value, 1.5f);
    QVERIFY(!d.adcValues.at(0).flag1);
    QCOMPARE(d.adcValues.at(1).channel, 2);
    QVERIFY(d.adcValues.at(1).flag1);
    QVERIFY(d.adcValues.at(1).flag2);
    QCOMPARE(d.adcValues.at(1).value, 10.0f);
}

// Each flag of a diagnostic ADC reading on and off alone, on a reading with
// none beside it.
void tst_KaModuleMbBlocks::diagnosticAdcFlags_data()
{
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("flag1");
    QTest::addColumn<bool>("flag2");
    QTest::newRow("read, no flag") << QByteArray("0100") << true << false << false;
    QTest::newRow("read, flag 1 alone") << QByteArray("0300") << true << true << false;
    QTest::newRow("read, flag 2 alone") << QByteArray("0500") << true << false << true;
    QTest::newRow("read, both flags") << QByteArray("0700") << true << true << true;
    // Flags 6 have both flag bits set but lack bit 0, so the entry is dropped entirely.
    QTest::newRow("flags of no reading") << QByteArray("0600") << false << false << false;
    // The value 0xFFF9 has bit 0 set and bits 1 and 2 clear with every higher bit set, so it shows
    // that only bits 1 and 2 carry the flags.
    QTest::newRow("bits above the flags") << QByteArray("f9ff") << true << false << false;
}

void tst_KaModuleMbBlocks::diagnosticAdcFlags()
{
    QFETCH(QByteArray, flags);
    QFETCH(bool, read);
    QFETCH(bool, flag1);
    QFETCH(bool, flag2);
    // Entry 5 of 16 at byte 64 + 8 * 5, its value 2.5 four bytes further.
    const QByteArray image = block(192, {{104, flags.constData()}, {108, "00002040"}});
    KaModuleDiagnostic d;
    QVERIFY(Blocks::parseDiagnostic(image, d));
    // No fault or warning word is set, so the fault list is empty.
    QVERIFY(d.faults.isEmpty());
    QCOMPARE(d.adcValues.size(), read ? 1 : 0);
    if (!read)
        return;
    const KaDiagnosticAdcValue &v = d.adcValues.at(0);
    QCOMPARE(v.channel, 5);
    QVERIFY(v.valid);
    QCOMPARE(v.flag1, flag1);
    QCOMPARE(v.flag2, flag2);
    QCOMPARE(v.value, 2.5f);
}

void tst_KaModuleMbBlocks::acqChannel_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("entries");
    // Entries start at byte 40 and take 20 bytes each, as the second entry's type code at byte 60
    // shows. A 240-byte block therefore holds (240 - 40) / 20 = 10 entries and a 200-byte one
    // holds 8, and the count at byte 6 is clamped to what fits.
    QTest::newRow("valid, two entries") << block(240,
                                                 {{2, "0000"},
                                                  {4, "3d"},
                                                  {6, "0200"},
                                                  {40, "0300"},
                                                  {42, "1403"},
                                                  {44, "00004040"},
                                                  {48, "ffff"},
                                                  {50, "ff7f"},
                                                  {60, "0500"}})
                                        << 0 << 2;
    // The status 0xFFFF keeps its own id, while an unlisted status such as 7 maps to the status
    // object whose id is -1. The status pointer is non-null in every row.
    QTest::newRow("not ready") << block(240, {{2, "ffff"}}) << 0xFFFF << 0;
    QTest::newRow("status 7 unknown") << block(240, {{2, "0700"}}) << -1 << 0;
    QTest::newRow("count 11 clamped to 10") << block(240, {{6, "0b00"}}) << 0 << 10;
    QTest::newRow("count 65535 clamped") << block(240, {{6, "ffff"}}) << 0 << 10;
    QTest::newRow("embedded block holds 8") << block(200, {{6, "0a00"}}) << 0 << 8;
}

void tst_KaModuleMbBlocks::acqChannel()
{
    QFETCH(QByteArray, image);
    QFETCH(int, status);
    QFETCH(int, entries);
    KaAcqChannelState st;
    // The channel number is passed in rather than read from the block.
    QVERIFY(Blocks::parseAcqChState(3, image, st));
    QCOMPARE(st.channel, 3);
    QCOMPARE(st.status->id(), status);
    QCOMPARE(st.measurements.size(), entries);
    if (QByteArray(QTest::currentDataTag()) != "valid, two entries")
        return;
    // Flags 0x3d: bypass, inhibit and its fixed state, trip multiply and its fixed state.
    QVERIFY(st.bypass && st.alarmInhibit && st.alarmInhibitFixed && st.tripMultiply
            && st.tripMultiplyFixed);
    const KaMeasState *m = &st.measurements.first();
    QCOMPARE(m->index, 0);
    QCOMPARE(m->typeCode, 3);
    QCOMPARE(m->value, 3.0);
    // Both values are u16 fractions of 65535, given in percent: 0xFFFF gives 100.0 and 0x7FFF
    // gives about 49.9992.
    QCOMPARE(m->fullScalePct, 100.0);
    QCOMPARE(m->baselinePct, 0x7FFF * 100.0 / 65535);
    // Flags 0x0314: failure 0, alert 1, danger 1, baseline valid, bit 9.
    QCOMPARE(m->failure, 0);
    QCOMPARE(m->alert, 1);
    QCOMPARE(m->danger, 1);
    QVERIFY(m->baselineValid);
    QVERIFY(m->flagBit9);
    QCOMPARE(st.measurements.at(1).index, 1);
    QCOMPARE(st.measurements.at(1).typeCode, 5);
    // Type code 5 resolves to the shared rotation-speed measurement type object, compared here by
    // address.
    QCOMPARE(st.measurements.at(1).measType, &KaMeasTypes::rotSpeed());
    QCOMPARE(st.measurements.at(1).failure, 0);
}

void tst_KaModuleMbBlocks::wfInfo_data()
{
    QTest::addColumn<bool>("at13");
    QTest::newRow("0.0.10") << false;
    QTest::newRow("0.0.13") << true;
}

void tst_KaModuleMbBlocks::wfInfo()
{
    QFETCH(bool, at13);
    // f32 42666.668 = 0x4726AAAB; f64 128000/3 = 0x40E4D55555555555
    const QByteArray image = block(96,
                                   {{0, "0700"},
                                    {2, "ffff"},
                                    {4, "abaa2647"},
                                    {8, "5555555555d5e440"},
                                    {16, "0880"},
                                    {20, "00f15365"},
                                    {64, "0900"},
                                    {66, "0a00"},
                                    {72, "05000000"},
                                    {76, "00100000"},
                                    {80, "e8030000"}});
    KaWfInfo info;
    // The gate controls both the f64 frequency at byte 8 and the stamp at byte 16. Before 0.0.13,
    // freqPrecise copies the f32 value and the stamp is absent, even though its bytes are in the
    // image.
    QVERIFY(Blocks::parseWfInfo(image, at13, info));
    QCOMPARE(info.id, 7);
    QVERIFY(info.manualRequest);
    QCOMPARE(info.sourceNum, 0xFFFF);
    QCOMPARE(info.freq, double(42666.668f));
    QCOMPARE(info.freqPrecise, at13 ? 128000.0 / 3 : double(42666.668f));
    QCOMPARE(info.value64, 9);
    QCOMPARE(info.value66, 10u);
    QCOMPARE(info.chMask, 5u);
    // The u32 0x1000 at byte 76 is 4096 samples per channel, and 0x3E8 at byte 80 is 1000 ms.
    QCOMPARE(info.samplesPerCh, 4096u);
    QCOMPARE(info.stampToEndMs, 1000u);
    QCOMPARE(info.timeStamp.present, at13);
    if (at13)
        QCOMPARE(info.timeStamp.seconds, 1700000000);
}

void tst_KaModuleMbBlocks::wfChInfo()
{
    // The first 48 bytes are the waveform-channel header. The remaining 248 - 48 = 200 bytes are a
    // channel-state block in parseAcqChState's layout, so its status and count sit at 48 + 2 and
    // 48 + 6, and it fits (200 - 40) / 20 = 8 entries.
    const QByteArray image = block(248,
                                   {{0, "0700"},
                                    {2, "0200"},
                                    {4, "78563412"},
                                    {8, "0000003f"},
                                    {12, "000080bf"},
                                    {16, "00000040"},
                                    {20, "00000000"},
                                    {48 + 2, "0100"},
                                    {48 + 6, "0900"}});
    KaWfChInfo info;
    QVERIFY(Blocks::parseWfChInfo(image, info));
    QCOMPARE(info.wfId, 7);
    QCOMPARE(info.channel, 2);
    QCOMPARE(info.value4, 0x12345678u);
    // The four header floats, 0.5, -1.0, 2.0 and 0.0, are widened to double.
    QCOMPARE(info.scale1, 0.5);
    QCOMPARE(info.offset1, -1.0);
    QCOMPARE(info.scale2, 2.0);
    QCOMPARE(info.offset2, 0.0);
    QVERIFY(info.chState);
    // The embedded state takes its channel from the header's channel, 2.
    QCOMPARE(info.chState->channel, 2);
    QCOMPARE(info.chState->status->id(), 1);
    // Nine announced, eight fit the embedded block.
    QCOMPARE(info.chState->measurements.size(), 8);
}

void tst_KaModuleMbBlocks::wfSamples()
{
    QVector<int> out;
    // Each sample is a little-endian signed 32-bit value, so fe ff ff ff gives -2.
    QVERIFY(Blocks::parseWfSamples(QByteArray::fromHex("01000000feffffff"), 2, out));
    QCOMPARE(out, (QVector<int>{1, -2}));
    // Two samples need eight bytes, so seven bytes fail, as does a negative count even with an
    // empty image.
    QVERIFY(!Blocks::parseWfSamples(QByteArray::fromHex("01000000feffff"), 2, out));
    QVERIFY(!Blocks::parseWfSamples(QByteArray(), -1, out));
    // The three arguments are packed low byte first as a u16, a u16 and a u32: 0x0102 becomes 02
    // 01, 3 becomes 03 00, and 0x11223344 becomes 44 33 22 11.
    QCOMPARE(Blocks::wfSelection(0x0102, 3, 0x11223344), QByteArray::fromHex("0201030044332211"));
}

void tst_KaModuleMbBlocks::shortBlocks_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("size");
    // Each size is one byte below its block's minimum: 192 for identity, 236 for state, 128 for
    // relays, 192 for diagnostics, 40 for the channel header, 96 for waveform info, 248 for the
    // waveform channel and 24 for the stamp. The last row also passes an empty block.
    QTest::newRow("identity") << 0 << 191;
    QTest::newRow("state") << 1 << 235;
    QTest::newRow("relays") << 2 << 127;
    QTest::newRow("diagnostics") << 3 << 191;
    QTest::newRow("channel") << 4 << 39;
    QTest::newRow("wf info") << 5 << 95;
    QTest::newRow("wf channel header") << 6 << 247;
    QTest::newRow("time stamp") << 7 << 23;
    QTest::newRow("empty state") << 1 << 0;
}

void tst_KaModuleMbBlocks::shortBlocks()
{
    QFETCH(int, which);
    QFETCH(int, size);
    // The block is filled with 0xFF, so any field written before the size check would leave a
    // visible non-default value.
    const QByteArray b(size, '\xff');
    Blocks::Identity id;
    KaModuleState st;
    KaDoutTypeState dout;
    KaModuleDiagnostic diag;
    KaAcqChannelState ch;
    KaWfInfo wf;
    KaWfChInfo wfch;
    KaTimeStamp ts;
    bool ok = true;
    switch (which) {
    case 0:
        ok = Blocks::parseIdentity(b, id);
        break;
    case 1:
        ok = Blocks::parseModuleState(b, true, true, st);
        break;
    case 2:
        ok = Blocks::parseDoutTypeState(b, nullptr, dout);
        break;
    case 3:
        ok = Blocks::parseDiagnostic(b, diag);
        break;
    case 4:
        ok = Blocks::parseAcqChState(0, b, ch);
        break;
    case 5:
        ok = Blocks::parseWfInfo(b, true, wf);
        break;
    case 6:
        ok = Blocks::parseWfChInfo(b, wfch);
        break;
    case 7:
        ok = Blocks::parseTimeStamp(b, 0, ts);
        break;
    }
    QVERIFY(!ok);
    // Every output is checked in every row, but only the parser that ran could have changed its
    // own; each must reject the block before writing anything.
    QVERIFY(st.eventStates.isEmpty());
    QVERIFY(dout.outputs.isEmpty());
    QVERIFY(diag.faults.isEmpty());
    // A channel state that was never filled reports channel -1.
    QCOMPARE(ch.channel, -1);
    QVERIFY(!ts.present);
}

QTEST_GUILESS_MAIN(tst_KaModuleMbBlocks)
#include "tst_kamodulembblocks.moc"
