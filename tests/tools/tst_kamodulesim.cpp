/*
 * Checks kamodule-sim end to end over loopback: each slot starts its own simulator through
 * SimProcess with chosen options, reads register blocks and makes mailbox exchanges over Modbus
 * TCP, and compares the decoded fields with those options or with a KaSimModule built in the test
 * process. Behaviour that can change while the simulator runs, such as the live bit, diagnostics,
 * faults, delays and dropped connections, is steered by control lines. Fault tests also check that
 * the next request works again after the fault is cleared.
 */
#include "simprocess.h"

#include "tests/peers/peerwait.h"
#include "tools/kamodule-sim/kasimblocks.h"
#include "tools/kamodule-sim/kasimconfigrecords.h"
#include "tools/kamodule-sim/kasimmodule.h"

#include <QProcess>
#include <QtTest>

#include <cmath>

class tst_KaModuleSim : public QObject
{
    Q_OBJECT

private slots:
    void identity_data();
    void identity();
    void refusesOtherAddresses();
    void moduleState();
    void channelsAndRelays();
    void commands();
    void mailboxChecks();
    void configurationRead();
    void interfaceSettings();
    void waveform();
    void faults_data();
    void faults();
    void refusedWaveformRequests();
    void connectionFaults();
    void configIdChange();
};

void tst_KaModuleSim::identity_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("systemId");
    QTest::addColumn<int>("devType");
    QTest::addColumn<int>("devMod");
    QTest::addColumn<int>("devRev");
    QTest::addColumn<int>("brdType");
    // Each row gives command-line options, then the identity fields they must produce, in the
    // order of the columns above.
    QTest::newRow("tessal acin 0.0.13") << QStringList{"--fw", "0.0.13"} << 0 << 2 << 1 << 1 << 1;
    QTest::newRow("nola acin 0.0.10")
            << QStringList{"--family", "nola", "--fw", "0.0.10"} << 1 << 2 << 0 << 4 << 0;
    QTest::newRow("nola pxin 0.0.9")
            << QStringList{"--family", "nola", "--kind", "pxin", "--fw", "0.0.9"} << 1 << 4 << 0
            << 4 << 0;
    // Rows without --fw rely on identity()'s default of 0.0.13 when checking the firmware string.
    QTest::newRow("tessal outk") << QStringList{"--kind", "OUTK"} << 0 << 3 << 0 << 4 << 0;
    QTest::newRow("tessal hubx") << QStringList{"--kind", "HUBX"} << 0 << 5 << 0 << 5 << 0;
}

void tst_KaModuleSim::identity()
{
    QFETCH(QStringList, args);
    SimProcess sim;
    // Fixed serial and clock id, so their bytes can be compared exactly.
    QVERIFY(sim.start(args + QStringList{"--serial", "SN-4711", "--clock-id", "A1B2C3D4E5F60718"}));
    QVERIFY(sim.connect());
    const KaSimImage id(sim.readRegs(KaSimRegs::identity, KaSimRegs::identityCount));
    QCOMPARE(id.size(), 192);
    // The serial field is 8 bytes: "SN-4711" is 7 characters plus a zero.
    QCOMPARE(id.bytes(32, 8), QByteArray("SN-4711\0", 8));
    const int fwAt = args.indexOf("--fw");
    const QByteArray fw = fwAt >= 0 ? args.at(fwAt + 1).toLatin1() : QByteArray("0.0.13");
    // The firmware string is compared with its ending zero, e.g. "0.0.9" as 6 bytes.
    QCOMPARE(id.bytes(64, fw.size() + 1), fw + '\0');
    QTEST(int(id.u16(86)), "systemId");
    QTEST(int(id.u16(88)), "devType");
    QTEST(int(id.u8(90)), "devMod");
    QTEST(int(id.u8(92)), "devRev");
    QTEST(int(id.u8(93)), "brdType");
    // Four registers give the 8 clock-id bytes in the order they were given on the command line.
    QCOMPARE(sim.readRegs(KaSimRegs::clockId, 4), QByteArray::fromHex("A1B2C3D4E5F60718"));
}

void tst_KaModuleSim::refusesOtherAddresses()
{
    // Every host in the list must make the simulator end on its own with exit code 1.
    for (const char *host : {"0.0.0.0", "10.1.2.3", "198.18.1.1", "not-an-address"}) {
        QProcess p;
        p.start(SimProcess::program(), {"--host", host, "--port", "0"});
        QByteArray said;
        // The predicate ignores the output and waits only for the process to stop; on failure the
        // report shows what it printed.
        QVERIFY2(PeerWait::waitFor(
                         p, QProcess::StandardOutput, said,
                         [&](const QByteArray &) { return p.state() == QProcess::NotRunning; }),
                 qPrintable(PeerWait::report(QStringLiteral("kamodule-sim"), p, said)));
        QCOMPARE(p.exitCode(), 1);
    }
}

void tst_KaModuleSim::moduleState()
{
    SimProcess sim;
    // The config id 7 given here is read back at offset 4.
    QVERIFY(sim.start({"--fw", "0.0.13", "--config-id", "7"}));
    QVERIFY(sim.connect());
    const KaSimImage a(sim.readRegs(KaSimRegs::moduleState, KaSimRegs::moduleStateCount));
    const KaSimImage b(sim.readRegs(KaSimRegs::moduleState, KaSimRegs::moduleStateCount));
    QCOMPARE(a.size(), 236);
    // Bit 0 of the first byte is a live bit that flips between two reads in a row.
    QVERIFY((a.u8(0) & 1) != (b.u8(0) & 1));
    QCOMPARE(int(a.u16(4)), 7);
    QCOMPARE(int(a.u16(44)), 0x800C); // time present, absolute, UTC offset valid
    QCOMPARE(int(a.u16(58)), 37);
    // The time is a 48-bit count, high 16 bits at 46 and low 32 at 48, less the 37 stored at 58:
    // for example a high part of 0 and a low part of T + 37 give T, which must be within 5 s of
    // the clock.
    const qint64 secs = qint64(a.u32(48)) + (qint64(a.u16(46)) << 32) - 37;
    QVERIFY(qAbs(secs - QDateTime::currentSecsSinceEpoch()) < 5);
    QCOMPARE(a.bytes(60, 8), QByteArray::fromHex("0011223344556677"));
    QVERIFY(a.f32(76) != 0.0f); // extended values of 0.0.13
    // The local seconds count from the module's start, not from 1970.
    QVERIFY2(a.u32(80) < 60, qPrintable(QString::number(a.u32(80))));
    // One discrete input (0 or 1) then "no data" for the rest; two events.
    QCOMPARE(a.u16(140) & 0xFFFC, 0xAAA8);
    QCOMPARE(int(a.u16(156)), 0xAAA0);
    QCOMPARE(int(a.u16(8)), 0); // nothing new recorded yet

    sim.control("livebit stop");
    // at(0) is the first byte of the one-register image, so & 1 is the same bit as a.u8(0) & 1
    // above.
    const int bit = sim.readRegs(KaSimRegs::moduleState, 1).at(0) & 1;
    for (int i = 0; i < 3; ++i)
        QCOMPARE(sim.readRegs(KaSimRegs::moduleState, 1).at(0) & 1, bit);
    // After "livebit run" the bit must flip again on the very next read.
    QCOMPARE(sim.control("livebit run"), QString("ok"));
    QVERIFY((sim.readRegs(KaSimRegs::moduleState, 1).at(0) & 1) != bit);

    // A second simulator runs next to the first on its own ports.
    SimProcess old;
    QVERIFY(old.start({"--fw", "0.0.9"}));
    QVERIFY(old.connect());
    const KaSimImage c(old.readRegs(KaSimRegs::moduleState, KaSimRegs::moduleStateCount));
    QCOMPARE(c.f32(76), 0.0f);
    QCOMPARE(int(c.u16(140)), 0); // no discrete-input states before 0.0.10
}

void tst_KaModuleSim::channelsAndRelays()
{
    SimProcess sim;
    QVERIFY(sim.start({"--kind", "PXIN"}));
    QVERIFY(sim.connect());
    const QList<int> firstType = {3, 3, 5, 13};
    // Each channel block starts acqChannelStep registers after the previous one.
    for (int ch = 0; ch < 4; ++ch) {
        const KaSimImage c(sim.readRegs(KaSimRegs::acqChannel0 + KaSimRegs::acqChannelStep * ch,
                                        KaSimRegs::acqChannelCount));
        // 240 bytes, two for each register read.
        QCOMPARE(c.size(), 240);
        QCOMPARE(int(c.u16(2)), 0);
        QVERIFY(c.u16(6) >= 1);
        QCOMPARE(int(c.u16(40)), firstType.at(ch));
        QVERIFY(std::isfinite(c.f32(44)) && c.f32(44) != 0.0f);
    }
    // Values move over time.
    const float v0 = KaSimImage(sim.readRegs(KaSimRegs::acqChannel0, 120)).f32(44);
    // Polls until the value at 44 differs from the first read, or PeerWait::tryMs() runs out.
    QTRY_VERIFY_WITH_TIMEOUT(KaSimImage(sim.readRegs(KaSimRegs::acqChannel0, 120)).f32(44) != v0,
                             PeerWait::tryMs());

    // Two low-power outputs off; the others "no data" in every field.
    const KaSimImage lp(sim.readRegs(KaSimRegs::relaysLp, KaSimRegs::relaysCount));
    QCOMPARE(int(lp.u16(0)), 0);
    QCOMPARE(int(lp.u16(2)), 0);
    // The field at 4 holds the same pattern as the first word of the high-power block.
    QCOMPARE(int(lp.u16(4)), 0x2AA);
    const KaSimImage hp(sim.readRegs(KaSimRegs::relaysHp, KaSimRegs::relaysCount));
    QCOMPARE(int(hp.u16(0)), 0x2AA);

    const KaSimImage diag(sim.readRegs(KaSimRegs::diagnostics, KaSimRegs::diagnosticsCount));
    // Diagnostic entries are 8 bytes apart from 64: the first has bit 0 set and a float of 2.5 at
    // 68, and the fourth (64 + 24) has bit 0 clear.
    QCOMPARE(int(diag.u16(64)) & 1, 1);
    QVERIFY(qAbs(diag.f32(68) - 2.5f) < 1e-6f);
    QCOMPARE(int(diag.u16(64 + 8 * 3)) & 1, 0);
    // Two diagnostics are injected by control line; their replies are not checked, only what the
    // registers show afterwards.
    sim.control("diag 0x82");
    sim.control("diag 17");
    const KaSimImage d2(sim.readRegs(KaSimRegs::diagnostics, KaSimRegs::diagnosticsCount));
    QCOMPARE(int(d2.u16(16)), 0x0002);
    QCOMPARE(int(d2.u16(2)), 0x0001);
    const int flags = sim.readRegs(KaSimRegs::moduleState, 1).at(0);
    // Both bits 1 and 2 of the state flags must be set once the diagnostics are present.
    QCOMPARE(flags & 6, 6);
}

void tst_KaModuleSim::commands()
{
    SimProcess sim;
    QVERIFY(sim.start());
    QVERIFY(sim.connect());
    // Set trip multiply (3) and bypass (1) on channel 2.
    for (quint32 flag : {3u, 1u}) {
        KaSimImage p(8);
        p.setU16(0, 2);
        p.setU16(2, 1);
        p.setU32(4, flag);
        const KaSimImage r(sim.mailbox(0x0100, quint16(10 + flag), p.data()));
        // Each response echoes the command at 4 and the sequence at 6, with status 2 for an
        // accepted request.
        QCOMPARE(int(r.u16(0)), 2);
        QCOMPARE(int(r.u16(4)), 0x0100);
        QCOMPARE(int(r.u16(6)), int(10 + flag));
    }
    const KaSimImage c(sim.readRegs(KaSimRegs::acqChannel0 + 2 * KaSimRegs::acqChannelStep, 120));
    // Channel 2's byte 4 after both flags are set.
    QCOMPARE(int(c.u8(4)), 0x11);
    // The control line tells peers in other processes the same.
    QCOMPARE(sim.control("flag 2 1"), QString("ok 1"));
    QCOMPARE(sim.control("flag 2 3"), QString("ok 1"));
    QCOMPARE(sim.control("flag 2 2"), QString("ok 0"));
    QCOMPARE(sim.control("flag 1 1"), QString("ok 0"));
    QVERIFY(sim.control("flag 2").startsWith("error"));

    // Manual change of low-power output 1 to on, then a reset of it.
    KaSimImage change(32);
    // The mask 0x2 goes in at offsets 0 and 8 of the 32-byte change request; reset takes the mask
    // at 0 of a 16-byte request.
    change.setU32(0, 0x2);
    change.setU32(8, 0x2);
    QCOMPARE(int(KaSimImage(sim.mailbox(0x0301, 1, change.data())).u16(0)), 2);
    // After the change the field at 2 of the low-power block reads 0x14, and after the reset it
    // reads 0 again.
    QCOMPARE(int(KaSimImage(sim.readRegs(KaSimRegs::relaysLp, 64)).u16(2)), 0x14);
    KaSimImage reset(16);
    reset.setU32(0, 0x2);
    QCOMPARE(int(KaSimImage(sim.mailbox(0x0300, 2, reset.data())).u16(0)), 2);
    QCOMPARE(int(KaSimImage(sim.readRegs(KaSimRegs::relaysLp, 64)).u16(2)), 0);
}

void tst_KaModuleSim::mailboxChecks()
{
    SimProcess sim;
    QVERIFY(sim.start());
    QVERIFY(sim.connect());
    struct Case
    {
        quint16 cmd;
        QByteArray payload;
        int status, devError;
    };
    // Each case is a command and payload with the status and device error the response must carry.
    const QList<Case> cases = {
            {0x7777, {}, 3, 20}, // unknown command
            {0x0100, QByteArray(4, '\0'), 3, 5}, // payload too short
            {0x0100, QByteArray::fromHex("0900010001000000"), 3, 33}, // channel 9
            {0x1001, QByteArray::fromHex("00000000dd000000"), 3, 33}, // 221 bytes
            {0x1042, {}, 3, 34}, // apply without a write
    };
    // Every case uses sequence 5, and the rejected response must still echo it.
    for (const Case &c : cases) {
        const KaSimImage r(sim.mailbox(c.cmd, 5, c.payload));
        QCOMPARE(int(r.u16(0)), c.status);
        QCOMPARE(int(r.u16(2)), c.devError);
        QCOMPARE(int(r.u16(6)), 5);
    }
    // A request without the signature.
    QVector<quint16> w(8, 0);
    w[2] = 0x1000;
    QVector<quint16> r(118);
    QCOMPARE(modbus_write_and_read_registers(sim.ctx(), 0xFDFF, 8, w.constData(), 0xFE7F, 118,
                                             r.data()),
             118);
    // Words 0 and 1 are the status and device error, the same fields as u16(0) and u16(2) of a
    // response image.
    QCOMPARE(int(r[0]), 3);
    QCOMPARE(int(r[1]), 2);
}

void tst_KaModuleSim::configurationRead()
{
    SimProcess sim;
    QVERIFY(sim.start({"--family", "nola", "--config-id", "3"}));
    QVERIFY(sim.connect());
    // Command 0x1000 with no payload answers the size: a length at 8 of at least 14, and the total
    // number of configuration bytes at 16.
    const KaSimImage size(sim.mailbox(0x1000, 1, {}));
    QCOMPARE(int(size.u16(0)), 2);
    QVERIFY(size.u16(8) >= 14);
    const quint32 total = size.u32(16);
    QByteArray data;
    quint16 seq = 2;
    // Chunks of at most 220 bytes: a total of 500 would be read as 220, 220 and 60 with sequences
    // 2, 3 and 4.
    for (quint32 off = 0; off < total; off += 220) {
        KaSimImage p(8);
        p.setU32(0, off);
        p.setU32(4, qMin(220u, total - off));
        const KaSimImage r(sim.mailbox(0x1001, seq++, p.data()));
        QCOMPARE(int(r.u16(0)), 2);
        QCOMPARE(quint32(r.u16(8)), qMin(220u, total - off));
        // The data begins at byte 16, and its length is taken from the field at 8.
        data += r.bytes(16, r.u16(8));
    }
    // seq past 3 means at least two chunks were read, so the total is more than 220.
    QVERIFY(seq > 3); // more than one chunk
    KaSimModuleOptions o;
    o.family = "nola";
    o.configId = 3;
    // The bytes must equal the configuration a KaSimModule built here with the same family and id
    // gives.
    QCOMPARE(data, KaSimModule(o).configData());
    // Well-formed: records walk to the end record, which is last.
    int p = 0, records = 0;
    while (p + 4 <= data.size()) {
        const KaSimImage h(data.mid(p, 4));
        ++records;
        if (h.u16(0) == 0xFFFF)
            break;
        // Each record is a 4-byte header plus its length, rounded up to 4: a length of 5 moves p
        // by (5 + 7) & ~3 = 12.
        p += (h.u16(2) + 7) & ~3;
    }
    // The end record's header must be the last 4 bytes of the data.
    QCOMPARE(p + 4, data.size());
    QVERIFY(records > 20);
    QVERIFY(data.contains("Simulated ACIN #3"));
}

void tst_KaModuleSim::interfaceSettings()
{
    SimProcess sim;
    QVERIFY(sim.start({"--name", "press-7"}));
    QVERIFY(sim.connect());
    KaSimImage one(4);
    one.setU32(0, 1);
    // Command 0x1040 with the u32 1 answers 88 bytes of settings, starting at 16.
    const KaSimImage r(sim.mailbox(0x1040, 1, one.data()));
    QCOMPARE(int(r.u16(8)), 88);
    const KaSimIfaceSettings s = KaSimBlocks::parseIfaceSettings(r.bytes(16, 88));
    QCOMPARE(s.instanceName, QString("press-7"));
    QCOMPARE(s.mbPort, quint16(502));

    KaSimIfaceSettings n;
    n.instanceName = QString(70, 'x'); // cut to 64 bytes without a zero
    n.ipAddr = 0xC6120005;
    n.autoIp = true;
    n.mbPort = 1502;
    // Write (0x1041), then 0x1043, then apply (0x1042), which mailboxChecks refuses when no write
    // came first, each answered with status 2.
    QCOMPARE(int(KaSimImage(sim.mailbox(0x1041, 2, KaSimBlocks::ifaceSettings(n))).u16(0)), 2);
    QCOMPARE(int(KaSimImage(sim.mailbox(0x1043, 3, {})).u16(0)), 2);
    QCOMPARE(int(KaSimImage(sim.mailbox(0x1042, 4, {})).u16(0)), 2);
    const KaSimIfaceSettings back = KaSimBlocks::parseIfaceSettings(
            KaSimImage(sim.mailbox(0x1040, 5, one.data())).bytes(16, 88));
    // The 70-character name comes back cut to 64 characters.
    QCOMPARE(back.instanceName, QString(64, 'x'));
    QCOMPARE(back.ipAddr, 0xC6120005u);
    QVERIFY(back.autoIp);
    QCOMPARE(back.mbPort, quint16(1502));
}

void tst_KaModuleSim::waveform()
{
    // The expected values match the --wf options given below; fs is the sample rate the info block
    // must report.
    const double fs = 128000.0, f = 1000, amp = 0.5, dc = 0.1;
    SimProcess sim;
    QVERIFY(sim.start({"--wf-freq", "1000", "--wf-amplitude", "0.5", "--wf-dc", "0.1"}));
    QVERIFY(sim.connect());
    // The 48-byte request carries 1 at 2, the mask 0x5 at 8 and 256 samples at 12; the mask agrees
    // with the reads below, which find channels 0 and 2 recorded and channel 1 not.
    KaSimImage req(48);
    req.setU16(2, 1);
    req.setU32(8, 0x5);
    req.setU32(12, 256);
    const KaSimImage r(sim.mailbox(0x0200, 1, req.data()));
    QCOMPARE(int(r.u16(0)), 2);
    // The new frame's id is at 16 of the response, and the module state then lists one frame at 8
    // with that id at 10.
    const quint16 id = r.u16(16);
    const KaSimImage st(sim.readRegs(KaSimRegs::moduleState, KaSimRegs::moduleStateCount));
    QCOMPARE(int(st.u16(8)), 1);
    QCOMPARE(st.u16(10), id);

    // Info and channel header are read through wfWindow, which first selects frame, channel and
    // offset.
    const KaSimImage info(sim.wfWindow(id, 0, 0, KaSimRegs::wfInfo, KaSimRegs::wfInfoCount));
    QCOMPARE(info.u16(0), id);
    QCOMPARE(int(info.u16(2)), 0xFFFF);
    QCOMPARE(double(info.f32(4)), fs);
    QCOMPARE(info.u32(72), 0x5u);
    QCOMPARE(info.u32(76), 256u);
    QCOMPARE(int(info.u16(16)), 0x800C);

    const KaSimImage hdr(sim.wfWindow(id, 2, 0, KaSimRegs::wfChHeader, KaSimRegs::wfChHeaderCount));
    QCOMPARE(int(hdr.u16(2)), 2);
    const double scale = hdr.f32(8);
    // This scale turns the sample words read below into values.
    QCOMPARE(scale, double(KaSimModule::sampleScale));
    QCOMPARE(int(hdr.u16(48 + 6)), 2); // embedded channel block with its measurements

    QVector<int> marks;
    // Windows of at most 62 samples, two registers each: offsets 0, 62, 124, 186 and 248, the last
    // holding 8 samples.
    for (quint32 off = 0; off < 256; off += 62) {
        const int n = int(qMin(62u, 256 - off));
        const KaSimImage s(sim.wfWindow(id, 2, off, KaSimRegs::wfSamples, 2 * n));
        QCOMPARE(s.size(), 4 * n);
        for (int k = 0; k < n; ++k) {
            const qint32 word = qint32(s.u32(4 * k));
            // The low 4 bits are cleared before scaling, and bit 0 marks a sample.
            const double v = (word & ~0xF) * scale;
            const double expect = dc + amp * std::sin(2 * M_PI * f * (off + k) / fs);
            QVERIFY2(qAbs(v - expect) < 1e-4, qPrintable(QString::number(off + k)));
            if (word & 1)
                marks << int(off + k);
        }
    }
    // At 128000 Hz a 1000 Hz tone lasts 128 samples, so the marks are the starts of its two
    // periods.
    QCOMPARE(marks, (QVector<int>{0, 128}));

    int rc = 0;
    // Each refused window read leaves its own code in the device error register, and the accepted
    // read at the end sets it back to 0.
    sim.wfWindow(id, 2, 0, KaSimRegs::wfSamples, 125, &rc); // more than 62 samples
    QCOMPARE(rc, -1);
    QCOMPARE(int(KaSimImage(sim.readRegs(KaSimRegs::deviceError, 1)).u16(0)), 10);
    sim.wfWindow(id, 1, 0, KaSimRegs::wfSamples, 2, &rc); // channel not recorded
    QCOMPARE(rc, -1);
    QCOMPARE(int(KaSimImage(sim.readRegs(KaSimRegs::deviceError, 1)).u16(0)), 11);
    // 20 registers are 10 samples, and 250 + 10 goes past the 256 recorded.
    sim.wfWindow(id, 0, 250, KaSimRegs::wfSamples, 20, &rc); // beyond the end
    QCOMPARE(rc, -1);
    QCOMPARE(int(KaSimImage(sim.readRegs(KaSimRegs::deviceError, 1)).u16(0)), 9);
    sim.wfWindow(999, 0, 0, KaSimRegs::wfInfo, KaSimRegs::wfInfoCount, &rc);
    QCOMPARE(rc, -1);
    QCOMPARE(int(KaSimImage(sim.readRegs(KaSimRegs::deviceError, 1)).u16(0)), 8);
    sim.wfWindow(id, 0, 0, KaSimRegs::wfInfo, KaSimRegs::wfInfoCount, &rc);
    QCOMPARE(rc, KaSimRegs::wfInfoCount);
    QCOMPARE(int(KaSimImage(sim.readRegs(KaSimRegs::deviceError, 1)).u16(0)), 0);

    // A newer frame goes to the front of the list.
    const quint16 next = KaSimImage(sim.mailbox(0x0200, 2, req.data())).u16(16);
    QVERIFY(next != id);
    const KaSimImage st2(sim.readRegs(KaSimRegs::moduleState, KaSimRegs::moduleStateCount));
    QCOMPARE(int(st2.u16(8)), 2);
    QCOMPARE(st2.u16(10), next);
    // The older frame moves from 10 to 12.
    QCOMPARE(st2.u16(12), id);
}

// Faults that shape the mailbox response: control line, command, payload,
// expected status, device error, echoed sequence offset, data length field.
void tst_KaModuleSim::faults_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("cmd");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("devError");
    QTest::addColumn<int>("seqDelta");
    QTest::addColumn<int>("dataLen");
    QTest::newRow("wrong sequence") << "wrong-seq on" << 0x1000 << 2 << 0 << -1 << 16;
    QTest::newRow("device error status") << "status-error 54" << 0x1000 << 3 << 54 << 0 << 0;
    QTest::newRow("invalid status") << "status-invalid 7" << 0x1000 << 7 << 0 << 0 << 16;
    // 300 is more than the 220 bytes that fit after the 16-byte header of a 118-register response.
    QTest::newRow("oversize data length") << "data-len 300" << 0x1000 << 2 << 0 << 0 << 300;
    QTest::newRow("no configuration") << "no-config on" << 0x1000 << 2 << 0 << 0 << 0;
    QTest::newRow("short size response") << "size-len 13" << 0x1000 << 2 << 0 << 0 << 13;
    QTest::newRow("short interface settings") << "iface-len 40" << 0x1040 << 2 << 0 << 0 << 40;
}

void tst_KaModuleSim::faults()
{
    QFETCH(QString, line);
    QFETCH(int, cmd);
    SimProcess sim;
    QVERIFY(sim.start({"--fault", line}));
    QVERIFY(sim.connect());
    KaSimImage one(4);
    one.setU32(0, 1);
    // Sequence 40 is sent; only 0x1040 gets a payload, the u32 1 it needs.
    const KaSimImage r(sim.mailbox(quint16(cmd), 40, cmd == 0x1040 ? one.data() : QByteArray()));
    QTEST(int(r.u16(0)), "status");
    QTEST(int(r.u16(2)), "devError");
    QFETCH(int, seqDelta);
    QCOMPARE(int(r.u16(6)), 40 + seqDelta);
    QTEST(int(r.u16(8)), "dataLen");
    // After "clear" the same command with sequence 41 must be answered with status 2 again.
    QCOMPARE(sim.control("clear"), QString("ok"));
    QCOMPARE(int(KaSimImage(sim.mailbox(quint16(cmd), 41, one.data())).u16(0)), 2);
}

void tst_KaModuleSim::refusedWaveformRequests()
{
    SimProcess sim;
    QVERIFY(sim.start());
    QVERIFY(sim.connect());
    KaSimImage req(48);
    req.setU32(8, 0x1);
    req.setU32(12, 256);
    // The next two waveform requests are to be refused with device error 21.
    QCOMPARE(sim.control("wf-refuse 2 21"), QString("ok"));
    // Other commands are served meanwhile and count for nothing.
    QCOMPARE(int(KaSimImage(sim.mailbox(0x1000, 1, {})).u16(0)), 2);
    for (quint16 seq : {2, 3}) {
        const KaSimImage r(sim.mailbox(0x0200, seq, req.data()));
        QCOMPARE(int(r.u16(0)), 3);
        QCOMPARE(int(r.u16(2)), 21);
    }
    // Refused requests record nothing.
    const auto announced = [&sim] {
        return KaSimImage(sim.readRegs(KaSimRegs::moduleState, KaSimRegs::moduleStateCount));
    };
    // The count of frames stays 0 after the refusals.
    QCOMPARE(int(announced().u16(8)), 0);
    const KaSimImage accepted(sim.mailbox(0x0200, 4, req.data()));
    QCOMPARE(int(accepted.u16(0)), 2);
    const KaSimImage st = announced();
    QCOMPARE(int(st.u16(8)), 1);
    QCOMPARE(st.u16(10), accepted.u16(16));
    // With only one argument the control line answers an error.
    QVERIFY(sim.control("wf-refuse 1").startsWith("error"));
}

void tst_KaModuleSim::connectionFaults()
{
    SimProcess sim;
    QVERIFY(sim.start());
    QVERIFY(sim.connect(2000));
    int rc = 0;

    // A failed exchange leaves the device error in register 98.
    QCOMPARE(sim.control("mb-exception 21"), QString("ok"));
    sim.mailbox(0x1000, 1, {}, &rc);
    QCOMPARE(rc, -1);
    QCOMPARE(int(KaSimImage(sim.readRegs(KaSimRegs::deviceError, 1)).u16(0)), 21);
    sim.control("clear");
    sim.mailbox(0x1000, 2, {}, &rc);
    // After "clear" the full 118-register response comes back.
    QCOMPARE(rc, 118);

    // Replies later than the client waits; only here is its wait short.
    modbus_set_response_timeout(sim.ctx(), 0, 300000);
    QCOMPARE(sim.control("delay 800"), QString("ok"));
    sim.readRegs(KaSimRegs::moduleState, 4, &rc);
    QCOMPARE(rc, -1);
    sim.control("delay 0");
    // A new connection is made before reading again, since connect() frees the old context first.
    QVERIFY(sim.connect(2000));
    sim.readRegs(KaSimRegs::moduleState, 4, &rc);
    QCOMPARE(rc, 4);

    // Dropped connections: now, and on the next request.
    QCOMPARE(sim.control("drop"), QString("ok"));
    const auto stateReadRc = [&] {
        sim.readRegs(KaSimRegs::moduleState, 4, &rc);
        return rc;
    };
    // Polled, since the drop may reach the client only after a while.
    QTRY_COMPARE_WITH_TIMEOUT(stateReadRc(), -1, PeerWait::tryMs());
    QVERIFY(sim.connect(2000));
    QCOMPARE(sim.control("drop-next"), QString("ok"));
    // "drop-next" leaves the connection until the next request, which then fails.
    sim.readRegs(KaSimRegs::moduleState, 4, &rc);
    QCOMPARE(rc, -1);
    QVERIFY(sim.connect(2000));
    sim.readRegs(KaSimRegs::moduleState, 4, &rc);
    QCOMPARE(rc, 4);

    // Unknown control commands answer an error.
    QVERIFY(sim.control("bogus 1").startsWith("error"));
}

void tst_KaModuleSim::configIdChange()
{
    SimProcess sim;
    QVERIFY(sim.start());
    QVERIFY(sim.connect());
    // Without --config-id the state shows config id 1.
    QCOMPARE(int(KaSimImage(sim.readRegs(KaSimRegs::moduleState, 4)).u16(4)), 1);
    const quint32 before = KaSimImage(sim.mailbox(0x1000, 1, {})).u32(16);
    // Changing the config id at run time changes both the state field and the configuration size.
    QCOMPARE(sim.control("config-id 10000"), QString("ok"));
    QCOMPARE(int(KaSimImage(sim.readRegs(KaSimRegs::moduleState, 4)).u16(4)), 10000);
    const quint32 after = KaSimImage(sim.mailbox(0x1000, 2, {})).u32(16);
    QCOMPARE(after, before + 4); // the name "#10000" needs one more 4-byte step
}

QTEST_GUILESS_MAIN(tst_KaModuleSim)
#include "tst_kamodulesim.moc"
