/*
 * Table-driven tests of two text verifiers. The IPv4 verifier is expected to accept exactly four
 * dot-separated octets of one to three ASCII digits, each read as decimal and at most 255.
 * toAddress turns such text into a QHostAddress and returns a null address for anything else. The
 * service-instance-name verifier is expected to accept names of up to 63 bytes in UTF-8, counted
 * in bytes and not characters.
 */
#include "framework/widgets/hlipv4addrverifier.h"
#include "framework/widgets/hlserviceinstnameverifier.h"

#include <QTest>

class tst_HLTextVerifiers : public QObject
{
    Q_OBJECT

private slots:
    void ipv4_data();
    void ipv4();
    void ipv4Address_data();
    void ipv4Address();
    void serviceName_data();
    void serviceName();
};

void tst_HLTextVerifiers::ipv4_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("zeros") << "0.0.0.0" << true;
    QTest::newRow("all ones") << "255.255.255.255" << true;
    // Leading zeros are decimal, not octal: "010" is 10.
    QTest::newRow("leading zeros") << "192.168.001.010" << true;
    QTest::newRow("three-digit zero-led") << "007.8.9.10" << true;
    QTest::newRow("two-digit zero-led") << "07.8.9.10" << true;
    QTest::newRow("249") << "249.250.199.100" << true;
    // 256 and 259 have three digits, but their values exceed 255.
    QTest::newRow("256") << "256.1.1.1" << false;
    QTest::newRow("259") << "259.1.1.1" << false;
    QTest::newRow("300") << "1.300.1.1" << false;
    QTest::newRow("three octets") << "1.2.3" << false;
    QTest::newRow("five octets") << "1.2.3.4.5" << false;
    QTest::newRow("leading blank") << " 1.2.3.4" << false;
    QTest::newRow("trailing blank") << "1.2.3.04 " << false;
    QTest::newRow("empty") << "" << false;
    // 0255 has the value 255 but four digits, so length is checked and not only value.
    QTest::newRow("four digits") << "0255.1.1.1" << false;
    QTest::newRow("empty octet") << "1..2.3" << false;
    QTest::newRow("trailing dot") << "1.2.3.4." << false;
    QTest::newRow("letters") << "a.b.c.d" << false;
    QTest::newRow("hex") << "0x1.2.3.4" << false;
    QTest::newRow("other separator") << "1,2,3,4" << false;
    // A non-ASCII digit is rejected even though Unicode classes it as a digit.
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661.2.3.4") << false;
}

void tst_HLTextVerifiers::ipv4()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(HLIPv4AddrVerifier().isValid(text), valid);
}

void tst_HLTextVerifiers::ipv4Address_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");
    QTest::newRow("plain") << "192.168.1.10"
                           << "192.168.1.10";
    QTest::newRow("leading zeros are decimal") << "192.168.001.010"
                                               << "192.168.1.10";
    // Zero-led 8 and 9 are accepted and converted, which shows that no octal reading takes place.
    QTest::newRow("zero-led 8 and 9") << "010.008.009.077"
                                      << "10.8.9.77";
    QTest::newRow("invalid is null") << "256.1.1.1"
                                     << "";
    QTest::newRow("empty is null") << ""
                                   << "";
}

void tst_HLTextVerifiers::ipv4Address()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    const QHostAddress parsed = HLIPv4AddrVerifier::toAddress(text);
    // An empty expected address stands for a null QHostAddress.
    if (address.isEmpty()) {
        QVERIFY(parsed.isNull());
    } else {
        QCOMPARE(parsed.protocol(), QAbstractSocket::IPv4Protocol);
        QCOMPARE(parsed.toString(), address);
    }
}

void tst_HLTextVerifiers::serviceName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // 31 two-byte characters plus one ASCII make 63 bytes and pass, while 32 make 64 and fail. 21
    // three-byte characters make 63, and one more ASCII makes 64.
    const QString twoByte = QString::fromUtf8("\u0436"); // 2 bytes in UTF-8
    const QString threeByte = QString::fromUtf8("\u20ac"); // 3 bytes
    // An empty name is accepted.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("63 ASCII") << QString(63, QLatin1Char('a')) << true;
    QTest::newRow("64 ASCII") << QString(64, QLatin1Char('a')) << false;
    QTest::newRow("65 ASCII") << QString(65, QLatin1Char('a')) << false;
    QTest::newRow("31 two-byte + 1 ASCII (63 bytes)") << twoByte.repeated(31) + "a" << true;
    QTest::newRow("32 two-byte (64 bytes)") << twoByte.repeated(32) << false;
    QTest::newRow("21 three-byte (63 bytes)") << threeByte.repeated(21) << true;
    QTest::newRow("21 three-byte + 1 (64 bytes)") << threeByte.repeated(21) + "a" << false;
    QTest::newRow("dots and blanks allowed") << "Module 1.rack A" << true;
}

void tst_HLTextVerifiers::serviceName()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(HLServiceInstNameVerifier().isValid(text), valid);
}

QTEST_MAIN(tst_HLTextVerifiers)
#include "tst_hltextverifiers.moc"
