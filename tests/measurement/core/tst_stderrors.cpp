/*
 * Checks the standard error factories: each yields a failed TkError of type "tkmeas" with its
 * fixed code and a single message, and the generic builder keeps that type.
 */
#include "measurement/core/stderrors.h"

#include <QtTest>

class tst_StdErrors : public QObject
{
    Q_OBJECT
private slots:
    void standardErrors_data();
    void standardErrors();
    void errorBuilder();
};

void tst_StdErrors::standardErrors_data()
{
    QTest::addColumn<TkError>("error");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("disconnected") << TkMeas::StdErrors::deviceDisconnected() << -11
                                  << "Specified device was diconnected";
    QTest::newRow("no connection")
            << TkMeas::StdErrors::noValidDeviceConnection() << -24 << "No valid device connection";
}

void tst_StdErrors::standardErrors()
{
    QFETCH(TkError, error);
    QFETCH(int, code);
    QFETCH(QString, message);
    QVERIFY(!error.isSuccess());
    QCOMPARE(error.code(), code);
    QCOMPARE(error.type(), QStringLiteral("tkmeas"));
    QCOMPARE(error.messages(), QStringList{message});
    QCOMPARE(error.text(), message);
}

void tst_StdErrors::errorBuilder()
{
    // Code 0 alone does not make a success here: the non-empty type "tkmeas" makes the error a
    // failure.
    const TkError error = TkMeas::StdErrors::error(0, QString());
    QCOMPARE(error.type(), QStringLiteral("tkmeas"));
    QVERIFY(!error.isSuccess());
    QCOMPARE(TkMeas::StdErrors::error(-7, QStringLiteral("x")).text(), QStringLiteral("x"));
}

QTEST_GUILESS_MAIN(tst_StdErrors)
#include "tst_stderrors.moc"
