/*
 * Data-driven check of how HLErrorDescription joins a message and an error into its text, and that
 * the message and the error come back unchanged. The rows trace each case. A success ignores the
 * error's texts and shows only the message. An error with empty texts gives the message alone, and
 * an empty message gives the error text alone. Both together give the message, a period, the error
 * text and an exclamation mark. Both empty give an empty text.
 */
#include "framework/errors/hlerrordescription.h"

#include <QtTest>

class tst_HLErrorDescription : public QObject
{
    Q_OBJECT
private slots:
    void text_data();
    void text();
};

void tst_HLErrorDescription::text_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<TkError>("error");
    QTest::addColumn<QString>("text");
    const QString type = QStringLiteral("tkmeas");
    // A default TkError counts as a success, as does code 0 given with texts in the next row.
    QTest::newRow("success") << "X" << TkError() << "X";
    QTest::newRow("success with texts")
            << "X" << TkError(0, QStringLiteral("ignored"), QString()) << "X";
    // fromMessages with two empty strings adds nothing to the message.
    QTest::newRow("error, empty texts")
            << "Request failed" << TkError::fromMessages(-1, {"", ""}, type) << "Request failed";
    QTest::newRow("empty message") << "" << TkError(-11, QStringLiteral("Gone"), type) << "Gone";
    QTest::newRow("both") << "Discrete output manual change request failed"
                          << TkError(-24, QStringLiteral("No valid device connection"), type)
                          << "Discrete output manual change request failed. No valid device "
                             "connection!";
    QTest::newRow("both empty") << "" << TkError(-1, QString(), type) << "";
}

void tst_HLErrorDescription::text()
{
    QFETCH(QString, message);
    QFETCH(TkError, error);
    QFETCH(QString, text);
    const HLErrorDescription description(message, error);
    QCOMPARE(description.text(), text);
    QCOMPARE(description.message(), message);
    QCOMPARE(description.error(), error);
}

QTEST_GUILESS_MAIN(tst_HLErrorDescription)
#include "tst_hlerrordescription.moc"
