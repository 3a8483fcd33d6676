/*
 * Pins down the module error vocabulary: each factory's code, type name and English message, the
 * text deviceError builds from a status code the device reports, and that messages follow an
 * installed translator. Protocol-side errors carry negative codes and the type ka_proto.
 * Device-reported errors keep the device's own code with the type ka_dev, and their message is
 * "Device error: " followed by a per-code description, or "Unknown error code N" when the code has
 * none. Most checks are table-driven: vocabulary_data builds one row per error, and vocabulary
 * runs the same assertions on each row.
 */
#include "measurement/module/kaerrors.h"

#include <QTranslator>
#include <QtTest>

using TkMeas::KaErrors;

class tst_KaErrors : public QObject
{
    Q_OBJECT
private slots:
    // Each row holds an already-built error next to the code, type and text it must carry. Adding
    // a factory or a device code means adding a row here.
    void vocabulary_data();
    void vocabulary();
    void sameFactoryComparesEqual();
    void builder();
    void russianCatalogue();
};

void tst_KaErrors::vocabulary_data()
{
    // TkError is used as a column type, so it must be registered with Qt's meta-type system for
    // QFETCH to copy it out of the table.
    QTest::addColumn<TkError>("error");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    // Protocol codes in this table run from -2 down to -19 but are not contiguous: -6, -10, -13
    // and -15 have no row.
    QTest::newRow("invalidConnectionParams")
            << KaErrors::invalidConnectionParams() << -2 << QStringLiteral("ka_proto")
            << QStringLiteral("Invalid connection parameters");
    QTest::newRow("cannotSetupConnection")
            << KaErrors::cannotSetupConnection() << -3 << QStringLiteral("ka_proto")
            << QStringLiteral("Cannot setup connection with device");
    QTest::newRow("connectionNotOpened")
            << KaErrors::connectionNotOpened() << -4 << QStringLiteral("ka_proto")
            << QStringLiteral("Connection with device is not opened");
    QTest::newRow("connectionLost")
            << KaErrors::connectionLost() << -5 << QStringLiteral("ka_proto")
            << QStringLiteral("Connection lost");
    QTest::newRow("invalidRespFormat")
            << KaErrors::invalidRespFormat() << -7 << QStringLiteral("ka_proto")
            << QStringLiteral("Invalid command response format");
    QTest::newRow("invalidRespStatus")
            << KaErrors::invalidRespStatus() << -8 << QStringLiteral("ka_proto")
            << QStringLiteral("Invalid command response status");
    QTest::newRow("insufficientRespDataSize")
            << KaErrors::insufficientRespDataSize() << -9 << QStringLiteral("ka_proto")
            << QStringLiteral("Insufficient command response data size");
    QTest::newRow("noValidConfig")
            << KaErrors::noValidConfig() << -11 << QStringLiteral("ka_proto")
            << QStringLiteral("No valid configuration was detected in module");
    QTest::newRow("invalidCfgBlockDataSize")
            << KaErrors::invalidCfgBlockDataSize() << -12 << QStringLiteral("ka_proto")
            << QStringLiteral("Invalid read configuration block data size");
    QTest::newRow("measTypesMismatch")
            << KaErrors::measTypesMismatch() << -14 << QStringLiteral("ka_proto")
            << QStringLiteral("Measurements types mismatch on configuration parse");
    QTest::newRow("livebitNotChanged")
            << KaErrors::livebitNotChanged() << -16 << QStringLiteral("ka_proto")
            << QStringLiteral("Livebit change is not detected");
    QTest::newRow("streamDataOverflow")
            << KaErrors::streamDataOverflow() << -17 << QStringLiteral("ka_proto")
            << QStringLiteral("Stream data overflow");
    QTest::newRow("streamDataRecvTimeout")
            << KaErrors::streamDataRecvTimeout() << -18 << QStringLiteral("ka_proto")
            << QStringLiteral("Stream data receive timeout");
    // The channel argument only goes into the text: acqChNotEnabled(2) still has code -19, and its
    // message reads "channel 2".
    QTest::newRow("acqChNotEnabled")
            << KaErrors::acqChNotEnabled(2) << -19 << QStringLiteral("ka_proto")
            << QStringLiteral("Data acquisition channel 2 is not enabled in module configuration");
    // A device code passes through unchanged: deviceError(1) has code 1, type ka_dev, and the
    // prefix before the description.
    QTest::newRow("device 1") << KaErrors::deviceError(1) << 1 << QStringLiteral("ka_dev")
                              << QStringLiteral("Device error: Invalid control sequence");
    QTest::newRow("device 2") << KaErrors::deviceError(2) << 2 << QStringLiteral("ka_dev")
                              << QStringLiteral("Device error: Invalid command signature");
    QTest::newRow("device 3") << KaErrors::deviceError(3) << 3 << QStringLiteral("ka_dev")
                              << QStringLiteral("Device error: Invalid write sequence size");
    QTest::newRow("device 4") << KaErrors::deviceError(4) << 4 << QStringLiteral("ka_dev")
                              << QStringLiteral("Device error: Invalid CRC");
    QTest::newRow("device 5") << KaErrors::deviceError(5) << 5 << QStringLiteral("ka_dev")
                              << QStringLiteral("Device error: Invalid command data size");
    QTest::newRow("device 6") << KaErrors::deviceError(6) << 6 << QStringLiteral("ka_dev")
                              << QStringLiteral("Device error: Flash write error");
    QTest::newRow("device 7") << KaErrors::deviceError(7) << 7 << QStringLiteral("ka_dev")
                              << QStringLiteral(
                                         "Device error: Invalid Modbus register boundary cross");
    QTest::newRow("device 8") << KaErrors::deviceError(8) << 8 << QStringLiteral("ka_dev")
                              << QStringLiteral("Device error: Waveform is not present");
    QTest::newRow("device 9") << KaErrors::deviceError(9) << 9 << QStringLiteral("ka_dev")
                              << QStringLiteral("Device error: Out of waveform data");
    QTest::newRow("device 10") << KaErrors::deviceError(10) << 10 << QStringLiteral("ka_dev")
                               << QStringLiteral("Device error: Invalid waveform size requested");
    QTest::newRow("device 11") << KaErrors::deviceError(11) << 11 << QStringLiteral("ka_dev")
                               << QStringLiteral("Device error: No waveform data");
    QTest::newRow("device 12") << KaErrors::deviceError(12) << 12 << QStringLiteral("ka_dev")
                               << QStringLiteral("Device error: Invalid wavefrom type");
    QTest::newRow("device 13")
            << KaErrors::deviceError(13) << 13 << QStringLiteral("ka_dev")
            << QStringLiteral("Device error: Waveforms are not supported for this module type");
    // The described codes jump from 13 to 20. The rows for 14 and 19 below show that the codes in
    // between fall back to the unknown text.
    QTest::newRow("device 20") << KaErrors::deviceError(20) << 20 << QStringLiteral("ka_dev")
                               << QStringLiteral("Device error: Invalid command code");
    QTest::newRow("device 21")
            << KaErrors::deviceError(21) << 21 << QStringLiteral("ka_dev")
            << QStringLiteral("Device error: Device not ready to execute specified operation");
    QTest::newRow("device 22")
            << KaErrors::deviceError(22) << 22 << QStringLiteral("ka_dev")
            << QStringLiteral(
                       "Device error: Specified operation is not supported in current device mode");
    QTest::newRow("device 23")
            << KaErrors::deviceError(23) << 23 << QStringLiteral("ka_dev")
            << QStringLiteral("Device error: Carrier board flash memory is not detected");
    QTest::newRow("device 24")
            << KaErrors::deviceError(24) << 24 << QStringLiteral("ka_dev")
            << QStringLiteral("Device error: Carrier board flash memory exchange error");
    QTest::newRow("device 25") << KaErrors::deviceError(25) << 25 << QStringLiteral("ka_dev")
                               << QStringLiteral(
                                          "Device error: Mezzanine flash memory is not detected");
    QTest::newRow("device 26") << KaErrors::deviceError(26) << 26 << QStringLiteral("ka_dev")
                               << QStringLiteral(
                                          "Device error: Mezzanine flash memory exchange error");
    QTest::newRow("device 27") << KaErrors::deviceError(27) << 27 << QStringLiteral("ka_dev")
                               << QStringLiteral("Device error: Unsupported data format version");
    QTest::newRow("device 28") << KaErrors::deviceError(28) << 28 << QStringLiteral("ka_dev")
                               << QStringLiteral("Device error: Invalid module type");
    QTest::newRow("device 29") << KaErrors::deviceError(29) << 29 << QStringLiteral("ka_dev")
                               << QStringLiteral(
                                          "Device error: Written flash data comparsion error");
    QTest::newRow("device 30") << KaErrors::deviceError(30) << 30 << QStringLiteral("ka_dev")
                               << QStringLiteral("Device error: Invalid network port number");
    QTest::newRow("device 31") << KaErrors::deviceError(31) << 31 << QStringLiteral("ka_dev")
                               << QStringLiteral("Device error: Unsupported network port feature");
    QTest::newRow("device 32") << KaErrors::deviceError(32) << 32 << QStringLiteral("ka_dev")
                               << QStringLiteral(
                                          "Device error: Ethernet switch mcs is not detected");
    QTest::newRow("device 33") << KaErrors::deviceError(33) << 33 << QStringLiteral("ka_dev")
                               << QStringLiteral("Device error: Invalid command parameter value");
    QTest::newRow("device 34") << KaErrors::deviceError(34) << 34 << QStringLiteral("ka_dev")
                               << QStringLiteral(
                                          "Device error: Specified operation is not started");
    QTest::newRow("device 35") << KaErrors::deviceError(35) << 35 << QStringLiteral("ka_dev")
                               << QStringLiteral("Device error: Network port initialization error");
    // Codes 50 to 59 form one block of described codes, except 55, which has an unknown row below.
    QTest::newRow("device 50")
            << KaErrors::deviceError(50) << 50 << QStringLiteral("ka_dev")
            << QStringLiteral(
                       "Device error: Operational configuration modification is not started");
    QTest::newRow("device 51")
            << KaErrors::deviceError(51) << 51 << QStringLiteral("ka_dev")
            << QStringLiteral(
                       "Device error: Operational configuration modification is not finished");
    QTest::newRow("device 52")
            << KaErrors::deviceError(52) << 52 << QStringLiteral("ka_dev")
            << QStringLiteral("Device error: Invalid operational configuration identification");
    QTest::newRow("device 53")
            << KaErrors::deviceError(53) << 53 << QStringLiteral("ka_dev")
            << QStringLiteral("Device error: Invalid operational configuration block number");
    QTest::newRow("device 54")
            << KaErrors::deviceError(54) << 54 << QStringLiteral("ka_dev")
            << QStringLiteral("Device error: Operational configuration size is too large");
    QTest::newRow("device 56") << KaErrors::deviceError(56) << 56 << QStringLiteral("ka_dev")
                               << QStringLiteral(
                                          "Device error: Invalid operational configuration CRC");
    QTest::newRow("device 57") << KaErrors::deviceError(57) << 57 << QStringLiteral("ka_dev")
                               << QStringLiteral(
                                          "Device error: Operational configuration is not valid");
    QTest::newRow("device 58")
            << KaErrors::deviceError(58) << 58 << QStringLiteral("ka_dev")
            << QStringLiteral("Device error: Invalid operational configuration data format");
    QTest::newRow("device 59")
            << KaErrors::deviceError(59) << 59 << QStringLiteral("ka_dev")
            << QStringLiteral("Device error: Unknown operational configuration measurement type");
    // Code 0 still makes a failed error, since vocabulary asserts !isSuccess for every row. It has
    // no description, so the text is "Unknown error code 0".
    QTest::newRow("device 0 unknown") << KaErrors::deviceError(0) << 0 << QStringLiteral("ka_dev")
                                      << QStringLiteral("Device error: Unknown error code 0");
    QTest::newRow("device 14 unknown")
            << KaErrors::deviceError(14) << 14 << QStringLiteral("ka_dev")
            << QStringLiteral("Device error: Unknown error code 14");
    QTest::newRow("device 19 unknown")
            << KaErrors::deviceError(19) << 19 << QStringLiteral("ka_dev")
            << QStringLiteral("Device error: Unknown error code 19");
    QTest::newRow("device 36 unknown")
            << KaErrors::deviceError(36) << 36 << QStringLiteral("ka_dev")
            << QStringLiteral("Device error: Unknown error code 36");
    QTest::newRow("device 49 unknown")
            << KaErrors::deviceError(49) << 49 << QStringLiteral("ka_dev")
            << QStringLiteral("Device error: Unknown error code 49");
    QTest::newRow("device 55 unknown")
            << KaErrors::deviceError(55) << 55 << QStringLiteral("ka_dev")
            << QStringLiteral("Device error: Unknown error code 55");
    QTest::newRow("device 60 unknown")
            << KaErrors::deviceError(60) << 60 << QStringLiteral("ka_dev")
            << QStringLiteral("Device error: Unknown error code 60");
    // The largest 16-bit value is printed in decimal in the unknown text, like any other code.
    QTest::newRow("device 65535 unknown")
            << KaErrors::deviceError(65535) << 65535 << QStringLiteral("ka_dev")
            << QStringLiteral("Device error: Unknown error code 65535");
    // A negative device code is formatted as-is. It equals cannotSetupConnection's code, -3, but
    // has the type ka_dev, so the code alone does not tell the two apart.
    QTest::newRow("device -3 unknown")
            << KaErrors::deviceError(-3) << -3 << QStringLiteral("ka_dev")
            << QStringLiteral("Device error: Unknown error code -3");
}

// Runs once per row of vocabulary_data. A mismatch reports that row's name.
void tst_KaErrors::vocabulary()
{
    QFETCH(TkError, error);
    QFETCH(int, code);
    QFETCH(QString, type);
    QFETCH(QString, text);
    QVERIFY(!error.isSuccess());
    QCOMPARE(error.code(), code);
    QCOMPARE(error.type(), type);
    // Comparing against a one-element list checks that the factory adds exactly one message and no
    // extra context lines.
    QCOMPARE(error.messages(), QStringList{text});
}

// Two separately built errors from the same factory must agree on code and type, since that pair
// is what identifies them.
void tst_KaErrors::sameFactoryComparesEqual()
{
    // Callers recognise an error by building one and comparing code and type.
    const TkError a = KaErrors::noValidConfig();
    const TkError b = KaErrors::noValidConfig();
    QCOMPARE(a.code(), b.code());
    QCOMPARE(a.type(), b.type());
    // deviceError(-11) shares noValidConfig's code, -11, so only the type keeps a device-reported
    // -11 from matching the protocol error.
    QVERIFY(KaErrors::deviceError(-11).type() != a.type());
    // typeProto() must return a reference to the same object on every call, not a fresh copy.
    QCOMPARE(&KaErrors::typeProto(), &KaErrors::typeProto());
}

void tst_KaErrors::builder()
{
    // The generic builder takes any code and text. It stamps the protocol type and keeps the text
    // verbatim, with no prefix or lookup.
    const TkError e = KaErrors::error(-42, QStringLiteral("x"));
    QCOMPARE(e.code(), -42);
    QCOMPARE(e.type(), QStringLiteral("ka_proto"));
    QCOMPARE(e.text(), QStringLiteral("x"));
    // deviceErrorText gives the bare description without the "Device error: " prefix. For 54 that
    // is the text deviceError(54) shows after the prefix.
    QCOMPARE(KaErrors::deviceErrorText(54),
             QStringLiteral("Operational configuration size is too large"));
}

void tst_KaErrors::russianCatalogue()
{
    // The catalogue is keyed on the full context name the texts are translated in.
    const QString qm = qEnvironmentVariable("KA_BINARY_DIR")
            + QStringLiteral("/bin/translations/tkmeas_ru.qm");
    if (!QFile::exists(qm))
        QSKIP("no compiled catalogues in this build");
    QTranslator translator;
    QVERIFY(translator.load(qm));
    // The translator is installed before the errors are built, and their text is read afterwards.
    QCoreApplication::installTranslator(&translator);
    QCOMPARE(KaErrors::connectionLost().text(), QStringLiteral("Соединение потеряно"));
    // Both the "Device error: " prefix and the per-code description must come out translated, not
    // only one of them.
    QCOMPARE(KaErrors::deviceError(4).text(),
             QStringLiteral("Ошибка устройства: Неверная контрольная сумма"));
    // Removing the translator before it goes out of scope restores English, and the next check
    // confirms the same factory then yields the untranslated text again.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(KaErrors::connectionLost().text(), QStringLiteral("Connection lost"));
}

// The GUI-less main still creates a QCoreApplication, which installTranslator in russianCatalogue
// needs.
QTEST_GUILESS_MAIN(tst_KaErrors)
#include "tst_kaerrors.moc"
