/*
 * Checks the framework's error factories against a table of expected code, type and text. It also
 * checks that the device type mismatch test tells errors apart by code and type together.
 * table_data builds one row per factory. table compares each row's code, the type "HL", the text
 * and a single message. typeMismatchRecognised gives the recogniser errors that share its code,
 * errors with a nearby code, and a success.
 */
#include "framework/errors/hlerrors.h"
#include "framework/tasks/hltaskerrors.h"

#include <QtTest>

// Data-driven QtTest class: each private slot runs as a test, and table runs once for every row
// that table_data adds.
class tst_HLErrors : public QObject
{
    Q_OBJECT
private slots:
    void table_data();
    void table();
    void typeMismatchRecognised();
};

void tst_HLErrors::table_data()
{
    // The three columns are fetched by name in table, so their names and types must match the
    // QFETCH calls there.
    QTest::addColumn<TkError>("error");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // A path with a space checks that the whole file name goes into the text unchanged.
    const QString file = QStringLiteral("/tmp/a b.json");
    QTest::newRow("deviceAlreadyPresent") << HLErrors::deviceAlreadyPresent() << -1
                                          << "Device already present in current configuration";
    QTest::newRow("deviceParentNotFound") << HLErrors::deviceParentNotFound() << -2
                                          << "Device parent not found in current configuration";
    QTest::newRow("parentHasNoChildSlot") << HLErrors::parentHasNoChildSlot() << -3
                                          << "Parent device has not specified child slot";
    QTest::newRow("notEnoughSlots") << HLErrors::notEnoughSlots() << -4
                                    << "New device has not enough slots for all child devices";
    QTest::newRow("deviceNameNotUnique")
            << HLErrors::deviceNameNotUnique() << -10
            << "There is another device on this tree level with specified name";
    QTest::newRow("invalidConfigFormat")
            << HLErrors::invalidConfigFormat() << -12 << "Invalid configuration format";
    QTest::newRow("deviceLocationNotUnique")
            << HLErrors::deviceLocationNotUnique() << -13
            << "Threre is already other device with same location in current configuration";
    QTest::newRow("deviceNotInConfig") << HLErrors::deviceNotInConfig() << -14
                                       << "Specified device not found in configuration";
    QTest::newRow("objectAlreadyPresent") << HLErrors::objectAlreadyPresent() << -27
                                          << "Specified object is already present in configuration";
    QTest::newRow("invalidObjectId")
            << HLErrors::invalidObjectId() << -28 << "Invalid configuration object identificator";
    QTest::newRow("fileOpenError")
            << HLErrors::fileOpenError(file) << -200 << "Cannot open file: /tmp/a b.json";
    QTest::newRow("fileCreateError")
            << HLErrors::fileCreateError(file) << -201 << "Cannot create file: /tmp/a b.json";
    // Passing "%2" as the file name checks that a placeholder inside the argument comes out as
    // written and is not filled a second time.
    QTest::newRow("fileWriteError")
            << HLErrors::fileWriteError(QStringLiteral("%2")) << -202 << "Cannot write to file: %2";
    QTest::newRow("deviceNotFound")
            << HLErrors::deviceNotFound() << -303 << "Specified device is not found";
    QTest::newRow("deviceOpenTimeout")
            << HLErrors::deviceOpenTimeout() << -304 << "Device open did not finish in time";
    // The found type comes first in the text and the expected one second.
    QTest::newRow("deviceTypeMismatch")
            << HLErrors::deviceTypeMismatch(QStringLiteral("KA-08"), QStringLiteral("KA-16"))
            << -306 << "The device found is a KA-08, not a KA-16";
    // The cancel error comes from the task errors yet still has the type "HL". Its code -305 lies
    // between the device open timeout and the type mismatch codes.
    QTest::newRow("cancelled") << HLTaskErrors::cancelled() << -305 << "Operation cancelled";
}

void tst_HLErrors::table()
{
    QFETCH(TkError, error);
    QFETCH(int, code);
    QFETCH(QString, text);
    // code, type and text must all match the row; the type is the same for every row.
    QCOMPARE(error.code(), code);
    QCOMPARE(error.type(), QStringLiteral("HL"));
    QCOMPARE(error.text(), text);
    // Each factory error carries exactly one message.
    QCOMPARE(error.messages().size(), 1);
}

// Told apart by code and type together: another library's error of the same
// code is no type mismatch.
void tst_HLErrors::typeMismatchRecognised()
{
    const TkError mismatch = HLErrors::deviceTypeMismatch(QStringLiteral("a"), QStringLiteral("b"));
    QVERIFY(HLErrors::isDeviceTypeMismatch(mismatch));
    // Same code -306 but type "tkmeas": rejected, so the code alone never decides.
    QVERIFY(!HLErrors::isDeviceTypeMismatch(
            TkError(-306, QStringLiteral("b"), QStringLiteral("tkmeas"))));
    // -304, the neighbouring device error, is rejected.
    QVERIFY(!HLErrors::isDeviceTypeMismatch(HLErrors::deviceOpenTimeout()));
    // A cancelled open is no module of another kind.
    QVERIFY(!HLErrors::isDeviceTypeMismatch(HLTaskErrors::cancelled()));
    // A success is no mismatch.
    QVERIFY(!HLErrors::isDeviceTypeMismatch(TkError::success()));
}

// GUI-less main: error values need no widgets.
QTEST_GUILESS_MAIN(tst_HLErrors)
#include "tst_hlerrors.moc"
