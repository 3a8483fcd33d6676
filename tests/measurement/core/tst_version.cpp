/*
 * Data-driven Qt tests of Version: splitting text into its numeric parts, building dotted text
 * from numbers, and the signed result of Version::compare. Each *_data slot fills a table, and the
 * slot of the same name runs once per row through QFETCH. The compare rows hold whole Version
 * values as a column.
 */
#include "measurement/core/version.h"

#include <QtTest>

#include <limits>

using TkMeas::Version;

class tst_Version : public QObject
{
    Q_OBJECT
private slots:
    void fromText_data();
    void fromText();
    void fromNumbers_data();
    void fromNumbers();
    void compare_data();
    void compare();
};

void tst_Version::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("numbers");
    QTest::newRow("three") << "1.2.3" << QList<int>{1, 2, 3};
    // Empty or non-numeric parts are left out of numbers(), while text() still returns the input
    // unchanged.
    QTest::newRow("empty part") << "1..3" << QList<int>{1, 3};
    QTest::newRow("letter part") << "1.x.3" << QList<int>{1, 3};
    QTest::newRow("empty") << "" << QList<int>{};
    QTest::newRow("negative") << "-1.2" << QList<int>{-1, 2};
    // A part beyond the int range is dropped rather than wrapped, so only the 1 is left.
    QTest::newRow("too large") << "99999999999.1" << QList<int>{1};
    QTest::newRow("firmware") << "0.0.10" << QList<int>{0, 0, 10};
}

void tst_Version::fromText()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, numbers);
    const Version version(text);
    QCOMPARE(version.text(), text);
    QCOMPARE(version.numbers(), numbers);
}

void tst_Version::fromNumbers_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QString>("text");
    QTest::newRow("firmware") << QList<int>{0, 0, 10} << "0.0.10";
    QTest::newRow("single") << QList<int>{2} << "2";
    // No numbers give empty text, the reverse of the "empty" row of fromText_data.
    QTest::newRow("empty") << QList<int>{} << "";
}

void tst_Version::fromNumbers()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QString, text);
    const Version version(numbers);
    QCOMPARE(version.numbers(), numbers);
    QCOMPARE(version.text(), text);
}

void tst_Version::compare_data()
{
    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();
    QTest::addColumn<Version>("a");
    QTest::addColumn<Version>("b");
    QTest::addColumn<int>("result");
    QTest::newRow("2.0 vs 2") << Version(QStringLiteral("2.0")) << Version(QList<int>{2}) << 0;
    QTest::newRow("0.0.9 vs 0.0.10")
            << Version(QList<int>{0, 0, 9}) << Version(QList<int>{0, 0, 10}) << -1;
    QTest::newRow("1 vs 0.5") << Version(QList<int>{1}) << Version(QList<int>{0, 5}) << 1;
    QTest::newRow("empty vs 0.0.0") << Version(QString()) << Version(QList<int>{0, 0, 0}) << 0;
    // compare returns the difference of the first unequal parts, not just its sign: 7 - 2 gives 5.
    QTest::newRow("difference kept") << Version(QList<int>{1, 7}) << Version(QList<int>{1, 2}) << 5;
    // Missing parts count as 0, so the third parts compare 0 with 3 and give -3.
    QTest::newRow("longer b") << Version(QList<int>{1}) << Version(QList<int>{1, 0, 3}) << -3;
    // The plain difference of these would overflow an int.
    QTest::newRow("max vs -1") << Version(QList<int>{max}) << Version(QList<int>{-1}) << max;
    // Results are clamped to the int range: min - 1 would wrap, so min itself is expected.
    QTest::newRow("min vs 1") << Version(QList<int>{min}) << Version(QList<int>{1}) << min;
    QTest::newRow("-1 vs max") << Version(QList<int>{-1}) << Version(QList<int>{max}) << min;
    QTest::newRow("max vs min") << Version(QList<int>{max}) << Version(QList<int>{min}) << max;
    QTest::newRow("min vs 0 missing")
            << Version(QList<int>{0, min}) << Version(QList<int>{0}) << min;
}

void tst_Version::compare()
{
    QFETCH(Version, a);
    QFETCH(Version, b);
    QFETCH(int, result);
    QCOMPARE(Version::compare(a, b), result);
}

// Runs the tests without a GUI application; the moc include supplies the Q_OBJECT code of
// tst_Version.
QTEST_GUILESS_MAIN(tst_Version)
#include "tst_version.moc"
