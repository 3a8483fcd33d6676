/*
 * Checks the module's fixed record tables and plain records without any device. Channel status
 * codes and fault codes are looked up by number, and numbers not in the tables fall back to
 * "Unknown" entries. It also checks the defaults of freshly built state records, a measurement
 * type that follows its numeric code, and how relay reset and manual-change requests place their
 * values into words by relay kind. Each data function feeds rows, by column name, to the test slot
 * of the same name.
 */
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/config/kameastype.h"
#include "measurement/module/kaacqchannelstate.h"
#include "measurement/module/kaacqchannelstatus.h"
#include "measurement/module/kadoutmanualchangereqdata.h"
#include "measurement/module/kadoutresetreqdata.h"
#include "measurement/module/kadouttypestate.h"
#include "measurement/module/kamodulefaults.h"
#include "measurement/module/kamoduleifacesettings.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/kawfchinfo.h"
#include "measurement/module/kawfinfo.h"

#include <QtTest>

using namespace TkMeas;

class tst_KaModuleRecords : public QObject
{
    Q_OBJECT
private slots:
    void channelStatusCodes_data();
    void channelStatusCodes();
    void channelStatusList();
    void faults_data();
    void faults();
    void freshRecords();
    void measTypeFollowsCode();
    void relayRequests();
};

void tst_KaModuleRecords::channelStatusCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fault");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("id");
    QTest::newRow("ok") << 0 << "Valid data" << false << true << 0;
    QTest::newRow("short") << 1 << "Short circuit" << true << false << 1;
    QTest::newRow("open") << 2 << "Open circuit" << true << false << 2;
    QTest::newRow("range") << 3 << "Out of sensor valid range" << true << false << 3;
    // 0xFFFF is neither a fault nor valid and keeps its own code as id, while unlisted codes such
    // as 4, 7 and -1 get id -1.
    QTest::newRow("not ready") << 0xFFFF << "Not ready" << false << false << 0xFFFF;
    QTest::newRow("4 unknown") << 4 << "Unknown" << false << false << -1;
    QTest::newRow("7 unknown") << 7 << "Unknown" << false << false << -1;
    QTest::newRow("-1 not listed") << -1 << "Unknown" << false << false << -1;
}

void tst_KaModuleRecords::channelStatusCodes()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QFETCH(bool, fault);
    QFETCH(bool, valid);
    QFETCH(int, id);
    // The result is dereferenced without a null check, so every row, unlisted codes included,
    // relies on byCode returning an entry.
    const KaAcqChannelStatus *status = KaAcqChannelStatusCodes::byCode(code);
    QCOMPARE(status->id(), id);
    QCOMPARE(status->displayName(), name);
    QCOMPARE(status->isFault(), fault);
    QCOMPARE(status->isValid(), valid);
}

void tst_KaModuleRecords::channelStatusList()
{
    // The list comparison checks both pointer identity and order: not-ready comes first, then ok
    // and the faults in code order.
    const QList<const KaAcqChannelStatus *> expected{
            &KaAcqChannelStatusCodes::notReady(), &KaAcqChannelStatusCodes::ok(),
            &KaAcqChannelStatusCodes::shortCircuit(), &KaAcqChannelStatusCodes::openCircuit(),
            &KaAcqChannelStatusCodes::outOfSensorRange()};
    QCOMPARE(KaAcqChannelStatusCodes::all(), expected);
}

void tst_KaModuleRecords::faults_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("1") << 1 << "Clock system fault";
    QTest::newRow("7") << 7 << "Ethrentet switch IC not detected";
    QTest::newRow("8") << 8 << "Ethrentet switch IC interface";
    QTest::newRow("12") << 12 << "Over-temperature";
    QTest::newRow("13 unknown") << 13 << "Unknown device fault";
    QTest::newRow("16") << 16 << "Diagnostic ADC calibration not ready";
    QTest::newRow("17 unknown") << 17 << "Unknown device fault";
    QTest::newRow("0x81") << 0x81 << "Supply voltage out of range";
    QTest::newRow("0x82") << 0x82 << "Acquisition channel fault";
    QTest::newRow("0x8B") << 0x8B << "Unknown device type";
    QTest::newRow("0x8C") << 0x8C << "No mezzanine board info";
    QTest::newRow("0x83 unknown") << 0x83 << "Unknown device warning";
}

void tst_KaModuleRecords::faults()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    const KaModuleFault *fault = KaModuleFaults::byCode(static_cast<unsigned char>(code));
    QCOMPARE(fault->displayName(), name);
    // Codes from 0x80 up are warnings and the rest are faults. The unknown fallbacks follow the
    // same split: 13 gives "Unknown device fault" and 0x83 gives "Unknown device warning".
    QCOMPARE(fault->isWarning(), code >= 0x80);
    // all() holds the 19 listed entries and neither fallback; this is checked on every row,
    // whatever the code.
    QCOMPARE(KaModuleFaults::all().size(), 19);
    QVERIFY(!KaModuleFaults::all().contains(&KaModuleFaults::unknownFault()));
    QVERIFY(!KaModuleFaults::all().contains(&KaModuleFaults::unknownWarn()));
}

void tst_KaModuleRecords::freshRecords()
{
    // A fresh channel state has no channel (-1), and its status pointer and raw code agree on
    // not-ready.
    const KaAcqChannelState ch;
    QCOMPARE(ch.channel, -1);
    QCOMPARE(ch.status, &KaAcqChannelStatusCodes::notReady());
    QCOMPARE(ch.statusCode, 0xFFFF);
    QVERIFY(ch.measurements.isEmpty());

    // -1 marks an index, failure, alert or danger level that has not been set yet.
    const KaMeasState m;
    QCOMPARE(m.index, -1);
    QCOMPARE(m.failure, -1);
    QCOMPARE(m.alert, -1);
    QCOMPARE(m.danger, -1);

    const KaDoutChState out;
    QCOMPARE(out.fault, -1);
    QCOMPARE(out.logicalState, -1);
    QCOMPARE(out.electricalState, -1);
    QCOMPARE(out.controlEventState, -1);
    QCOMPARE(out.resetEventState, -1);

    // Scales default to 1.0, so values pass through unscaled until a scale is set.
    const KaWfChInfo info;
    QCOMPARE(info.scale1, 1.0);
    QCOMPARE(info.scale2, 1.0);
    QVERIFY(info.chState.isNull());

    const KaModuleIfaceSettings settings;
    QVERIFY(settings.instanceName.isEmpty());
    QCOMPARE(settings.ipAddr, QHostAddress(QStringLiteral("192.168.0.1")));
    QCOMPARE(settings.ipMask, QHostAddress(QStringLiteral("255.255.255.0")));
    QVERIFY(settings.ipGate.isNull());
    QVERIFY(!settings.autoIpEn);
    QCOMPARE(settings.mbPort, 502);

    const KaModuleState state;
    QVERIFY(!state.livebit);
    QVERIFY(!state.extValid);
    QVERIFY(!state.moduleTime.present);
}

void tst_KaModuleRecords::measTypeFollowsCode()
{
    // measType starts as unknown and is re-derived on each setTypeCode. Code 5 maps to rotSpeed;
    // 999 is kept as typeCode while measType falls back to unknown.
    KaMeasState meas;
    QCOMPARE(meas.measType, &KaMeasTypes::unknown());
    meas.setTypeCode(5);
    QCOMPARE(meas.typeCode, 5);
    QCOMPARE(meas.measType, &KaMeasTypes::rotSpeed());
    meas.setTypeCode(999);
    QCOMPARE(meas.typeCode, 999);
    QCOMPARE(meas.measType, &KaMeasTypes::unknown());
}

void tst_KaModuleRecords::relayRequests()
{
    // Low-power relays fill words 0 and 1 and high-power relays fill words 2 and 3. Here set(LP,
    // 0x11, 0x22) gives words 0x11, 0x22, then set(HP, 0x4, 0) gives 0x4, 0.
    KaDoutResetReqData reset;
    reset.set(KaDoutChannelTypes::relayLP(), 0x11, 0x22);
    reset.set(KaDoutChannelTypes::relayHP(), 0x4, 0);
    QCOMPARE(reset.words[0], 0x11u);
    QCOMPARE(reset.words[1], 0x22u);
    QCOMPARE(reset.words[2], 0x4u);
    QCOMPARE(reset.words[3], 0u);

    KaDoutManualChangeReqData change;
    change.setFirst(KaDoutChannelTypes::relayHP(), 0x8, 0);
    change.setSecond(KaDoutChannelTypes::relayHP(), 0x8, 0);
    // After the two high-power calls word 0 is still 0, so they leave the low-power words alone.
    // Their first value lands in word 4 and their second in word 6.
    QCOMPARE(change.words[0], 0u);
    QCOMPARE(change.words[4], 0x8u);
    QCOMPARE(change.words[6], 0x8u);
    // For low-power relays the first pair goes to words 0 and 1 and the second pair to words 2 and
    // 3, so 1, 2, 3, 4 come out in order.
    change.setFirst(KaDoutChannelTypes::relayLP(), 1, 2);
    change.setSecond(KaDoutChannelTypes::relayLP(), 3, 4);
    QCOMPARE(change.words[0], 1u);
    QCOMPARE(change.words[1], 2u);
    QCOMPARE(change.words[2], 3u);
    QCOMPARE(change.words[3], 4u);
}

QTEST_GUILESS_MAIN(tst_KaModuleRecords)
#include "tst_kamodulerecords.moc"
