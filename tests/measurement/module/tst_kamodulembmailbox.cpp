/*
 * Checks the byte images that the static Mailbox helpers build and read: request frames, register
 * counts, response checks, payload encoders, the configuration size record and the interface
 * settings block. Each test feeds known values to one helper and compares the result byte for
 * byte, so the expected hex strings pin down field offsets and little-endian order. A data-driven
 * test is a _data method that lists rows plus a method of the same stem that fetches them, and
 * QTest pairs the two by name. The response helper builds images from separate fields, so
 * checkResponse rows can differ in one field at a time.
 */
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/module/kaacqchsetflagreqdata.h"
#include "measurement/module/kadoutmanualchangereqdata.h"
#include "measurement/module/kadoutresetreqdata.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kambbyteimage.h"
#include "measurement/module/kamoduleifacesettings.h"
#include "measurement/module/kamodulembmailbox.h"
#include "measurement/module/kawfreqdata.h"

#include <QtTest>

using namespace TkMeas;
using Mailbox = KaModuleMbMailbox;

namespace {

// A 236-byte response image.
QByteArray response(quint16 status, quint16 devError, quint16 cmd, quint16 seq, int length,
                    const QByteArray &data = QByteArray())
{
    // The image is zero-filled to responseSize, so unset fields and the data area read as zero;
    // the 16-bit fields sit at offsets 0 to 8 and data starts at 16.
    QByteArray r(Mailbox::responseSize, '\0');
    KaMbByteImage::putU16(r, 0, status);
    KaMbByteImage::putU16(r, 2, devError);
    KaMbByteImage::putU16(r, 4, cmd);
    KaMbByteImage::putU16(r, 6, seq);
    KaMbByteImage::putU16(r, 8, quint16(length));
    // The replaced span is exactly as long as data, so the image keeps its responseSize length.
    r.replace(16, data.size(), data);
    return r;
}

} // namespace

class tst_KaModuleMbMailbox : public QObject
{
    Q_OBJECT
private slots:
    void request();
    void requestRegs_data();
    void requestRegs();
    void checkResponse_data();
    void checkResponse();
    void payloads();
    void wfRequestTime();
    void configSize_data();
    void configSize();
    void ifaceSettings();
    void ifaceSettingsLongName();
};

void tst_KaModuleMbMailbox::request()
{
    const QByteArray r = Mailbox::buildRequest(0x0301, 0xBEEF, QByteArray::fromHex("a1a2a3"));
    QCOMPARE(r.size(), 240);
    QCOMPARE(r.left(4), QByteArray("MCAK"));
    // After the four-byte tag come command 0x0301 and sequence 0xBEEF as little-endian 16-bit
    // values (01 03, ef be), then zeros up to offset 16, where the payload starts.
    QCOMPARE(r.mid(4, 12), QByteArray::fromHex("0103efbe0000000000000000"));
    QCOMPARE(r.mid(16, 4), QByteArray::fromHex("a1a2a300"));
    // The three payload bytes are followed by zeros up to the fixed 240 bytes.
    QCOMPARE(r.mid(20), QByteArray(220, '\0'));
}

void tst_KaModuleMbMailbox::requestRegs_data()
{
    QTest::addColumn<int>("payload");
    QTest::addColumn<int>("regs");
    // Expected counts are 8 plus the payload bytes halved and rounded up: 1 byte gives 9, 88 bytes
    // give 8 + 44 = 52, and 224 bytes give 120.
    QTest::newRow("none") << 0 << 8;
    QTest::newRow("one byte") << 1 << 9;
    QTest::newRow("8 bytes") << 8 << 12;
    QTest::newRow("48 bytes") << 48 << 32;
    QTest::newRow("88 bytes") << 88 << 52;
    QTest::newRow("224 bytes") << 224 << 120;
}

void tst_KaModuleMbMailbox::requestRegs()
{
    QFETCH(int, payload);
    QFETCH(int, regs);
    QCOMPARE(Mailbox::requestRegs(payload), regs);
}

void tst_KaModuleMbMailbox::checkResponse_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("data");
    // A success reports an empty type string.
    const QString ok;
    const QString proto = QStringLiteral("ka_proto");
    const QByteArray d = QByteArray::fromHex("0102030405");
    // Every row is checked against command 0x1000 and sequence 7; status 2 with a matching echo is
    // a success and returns exactly length bytes taken from offset 16.
    QTest::newRow("done") << response(2, 0, 0x1000, 7, 5, d) << 0 << ok << d;
    QTest::newRow("done, no data") << response(2, 0, 0x1000, 7, 0) << 0 << ok << QByteArray();
    QTest::newRow("done, 220 bytes") << response(2, 0, 0x1000, 7, 220, QByteArray(220, 'x')) << 0
                                     << ok << QByteArray(220, 'x');
    // The length field is capped by the data area: 221 is one byte more than fits, so it fails
    // with -7 even though the status is done.
    QTest::newRow("length 221 does not fit")
            << response(2, 0, 0x1000, 7, 221) << -7 << proto << QByteArray();
    QTest::newRow("length 65535") << response(2, 0, 0x1000, 7, 65535) << -7 << proto
                                  << QByteArray();
    QTest::newRow("other command") << response(2, 0, 0x1001, 7, 0) << -7 << proto << QByteArray();
    QTest::newRow("previous sequence")
            << response(2, 0, 0x1000, 6, 0) << -7 << proto << QByteArray();
    // Equal in the low byte only: the answer to a command 256 numbers away,
    // and one to a command of another high byte.
    QTest::newRow("sequence 256 away")
            << response(2, 0, 0x1000, 7 + 256, 0) << -7 << proto << QByteArray();
    QTest::newRow("command 0x2000") << response(2, 0, 0x2000, 7, 0) << -7 << proto << QByteArray();
    // Status 3 carries device error 54, but the sequence 8 mismatch wins and the code is -7, not
    // 54; the echo check must therefore stay ahead of the status check.
    QTest::newRow("echo checked before status")
            << response(3, 54, 0x1000, 8, 0) << -7 << proto << QByteArray();
    // With a correct echo, status 3 turns the device error field into a ka_dev error whose code is
    // that field.
    QTest::newRow("device error 54")
            << response(3, 54, 0x1000, 7, 0) << 54 << "ka_dev" << QByteArray();
    // Statuses 0 and 1 do not count as done and give -8.
    QTest::newRow("status 0") << response(0, 0, 0x1000, 7, 0) << -8 << proto << QByteArray();
    QTest::newRow("status 1") << response(1, 0, 0x1000, 7, 0) << -8 << proto << QByteArray();
    // This image is shorter than the 16-byte header and is rejected with -7.
    QTest::newRow("truncated header")
            << QByteArray::fromHex("0200000000107") << -7 << proto << QByteArray();
}

void tst_KaModuleMbMailbox::checkResponse()
{
    QFETCH(QByteArray, image);
    QFETCH(int, code);
    QFETCH(QString, type);
    QFETCH(QByteArray, data);
    // The buffer starts with a marker, so a failed check can be shown to leave the output
    // untouched.
    QByteArray out("untouched");
    const TkError err = Mailbox::checkResponse(image, 0x1000, 7, out);
    QCOMPARE(err.code(), code);
    QCOMPARE(err.type(), type);
    if (err.isSuccess())
        QCOMPARE(out, data);
    else
        QCOMPARE(out, QByteArray("untouched"));
    // The text must match what KaErrors::deviceError builds for the same code.
    if (code == 54)
        QCOMPARE(err.text(), KaErrors::deviceError(54).text());
}

void tst_KaModuleMbMailbox::payloads()
{
    KaAcqChSetFlagReqData flag;
    flag.channel = 0x10002;
    flag.flagId = 3;
    flag.state = true;
    // Only the low 16 bits of channel 0x10002 appear (02 00), followed by the state as 01 00 or 00
    // 00, then flagId 3 as a 32-bit word.
    QCOMPARE(Mailbox::setAcqChFlagPayload(flag), QByteArray::fromHex("0200010003000000"));
    flag.state = false;
    QCOMPARE(Mailbox::setAcqChFlagPayload(flag), QByteArray::fromHex("0200000003000000"));

    KaDoutResetReqData reset;
    reset.set(KaDoutChannelTypes::relayHP(), 0x4, 0);
    // Mask 0x4 lands as a 32-bit little-endian word at offset 8 of the 16 bytes.
    QCOMPARE(Mailbox::doutResetPayload(reset),
             QByteArray::fromHex("00000000000000000400000000000000"));

    KaDoutManualChangeReqData change;
    for (int i = 0; i < 8; ++i)
        change.words[i] = quint32(i + 1);
    // Each of the eight words is written as four little-endian bytes, in order.
    QCOMPARE(Mailbox::doutManualChangePayload(change),
             QByteArray::fromHex("01000000020000000300000004000000"
                                 "05000000060000000700000008000000"));
    // 440 is 0x1B8 and 60 is 0x3C, and both are written as 32-bit little-endian words.
    QCOMPARE(Mailbox::configChunkPayload(440, 60), QByteArray::fromHex("b80100003c000000"));
}

void tst_KaModuleMbMailbox::wfRequestTime()
{
    KaWfReqData req;
    req.chMask = 0x5;
    req.samples = 4096;
    req.startTime.seconds = 0x123456789ALL;
    req.startTime.nanoseconds = 0x01020304;
    req.startTime.rawFlags = 0x800C;
    req.startTime.aux = 0x0A0B;
    req.startTime.utcOffset = 37;
    // Channel mask 5 sits at offset 8 and sample count 4096 (0x1000) at offset 12 of the 20-byte
    // head.
    const QByteArray head = QByteArray::fromHex("00000100000000000500000000100000"
                                                "00000000");
    // Not present: zeros in place of the time stamp.
    QByteArray p = Mailbox::wfRequestPayload(req);
    // The payload keeps its 48 bytes whether or not a stamp is present.
    QCOMPARE(p.size(), 48);
    QCOMPARE(p.left(20), head);
    QCOMPARE(p.mid(20), QByteArray(28, '\0'));
    req.startTime.present = true;
    p = Mailbox::wfRequestPayload(req);
    QCOMPARE(p.left(32), head + QByteArray(12, '\0'));
    // From offset 32, all little-endian: rawFlags 0x800C, the top 16 bits of the seconds (0x0012),
    // their low 32 bits 0x3456789A, the nanoseconds, aux 0x0A0B and utcOffset 37 (0x25).
    QCOMPARE(p.mid(32),
             QByteArray::fromHex("0c8012009a78563404030201"
                                 "0b0a2500"));
}

void tst_KaModuleMbMailbox::configSize_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("code");
    QTest::addColumn<quint32>("size");
    // A valid record is 14 bytes with the size first as a little-endian 32-bit value; empty data
    // means no configuration (-11), and 13 bytes is too short (-9).
    QTest::newRow("no data: no configuration") << QByteArray() << -11 << 0u;
    QTest::newRow("13 bytes") << QByteArray::fromHex("f401000000000000000000000000").left(13) << -9
                              << 0u;
    QTest::newRow("500 bytes") << QByteArray::fromHex("f401000000000000000000000000") << 0 << 500u;
    QTest::newRow("zero size") << QByteArray(14, '\0') << 0 << 0u;
    // 0x100000, exactly 1 MiB, is accepted; one byte more is rejected with -12, and out stays 0 on
    // every error.
    QTest::newRow("1 MiB") << QByteArray::fromHex("0000100000000000000000000000") << 0
                           << (1u << 20);
    QTest::newRow("above 1 MiB") << QByteArray::fromHex("0100100000000000000000000000") << -12
                                 << 0u;
    QTest::newRow("4 GiB - 1") << QByteArray::fromHex("ffffffff00000000000000000000") << -12 << 0u;
}

void tst_KaModuleMbMailbox::configSize()
{
    QFETCH(QByteArray, data);
    QFETCH(int, code);
    QFETCH(quint32, size);
    // out starts at 0, so the error rows can check that it was not written.
    quint32 out = 0;
    const TkError err = Mailbox::parseConfigSize(data, out);
    QCOMPARE(err.code(), code);
    QCOMPARE(out, size);
}

void tst_KaModuleMbMailbox::ifaceSettings()
{
    KaModuleIfaceSettings s;
    s.instanceName = QStringLiteral("Насос-3");
    s.ipAddr = QHostAddress(QStringLiteral("198.18.0.7"));
    s.ipMask = QHostAddress(QStringLiteral("255.255.0.0"));
    s.ipGate = QHostAddress(QStringLiteral("198.18.0.1"));
    s.autoIpEn = true;
    s.mbPort = 1502;
    const QByteArray block = Mailbox::ifaceSettingsBlock(s);
    // The 88 bytes hold a 4-byte lead word, the 64-byte name, then the addresses from offset 68.
    QCOMPARE(block.size(), 88);
    QCOMPARE(block.left(4), QByteArray::fromHex("01000000"));
    QCOMPARE(block.mid(68, 13), QByteArray::fromHex("c6120007ffff0000c612000101"));
    // Port 1502 is 0x05DE, stored little-endian at offset 84.
    QCOMPARE(block.mid(84, 2), QByteArray::fromHex("de05"));

    KaModuleIfaceSettings back;
    QVERIFY(Mailbox::parseIfaceSettings(block, back).isSuccess());
    QCOMPARE(back.instanceName, s.instanceName);
    QCOMPARE(back.ipAddr, s.ipAddr);
    QCOMPARE(back.ipMask, s.ipMask);
    QCOMPARE(back.ipGate, s.ipGate);
    QVERIFY(back.autoIpEn);
    QCOMPARE(back.mbPort, 1502);

    // A short block is an error and leaves the record as it was.
    KaModuleIfaceSettings untouched;
    const TkError err = Mailbox::parseIfaceSettings(block.left(87), untouched);
    QCOMPARE(err.code(), KaErrors::insufficientRespDataSize().code());
    QVERIFY(untouched.instanceName.isEmpty());
    // 502 is the default port of a fresh record, which shows the failed parse wrote nothing.
    QCOMPARE(untouched.mbPort, 502);
}

void tst_KaModuleMbMailbox::ifaceSettingsLongName()
{
    KaModuleIfaceSettings s;
    s.instanceName = QString(70, QLatin1Char('n'));
    QByteArray block = Mailbox::ifaceSettingsBlock(s);
    // A 70-character name is cut to the 64 bytes of its field.
    QCOMPARE(block.mid(4, 64), QByteArray(64, 'n'));
    // No terminating zero: the name still ends with its field, not in the address.
    block.replace(68, 4, QByteArray::fromHex("c6120007"));
    KaModuleIfaceSettings back;
    QVERIFY(Mailbox::parseIfaceSettings(block, back).isSuccess());
    // The parse stops at 64 characters even though the address bytes right after the name are
    // nonzero.
    QCOMPARE(back.instanceName, QString(64, QLatin1Char('n')));
}

QTEST_GUILESS_MAIN(tst_KaModuleMbMailbox)
#include "tst_kamodulembmailbox.moc"
