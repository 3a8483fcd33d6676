/*
 * Checks TkError, a value type holding a code, a type string and a list of messages. The slots
 * cover the default success value, the rule for success, keepFirst merging, how text() joins
 * messages, copying, equality, printing, and passing an error by value across threads through a
 * queued signal. ErrorSender and ErrorReceiver carry that last case: the sender emits from a
 * worker thread, and the receiver records the value and the thread its slot ran in.
 */
#include "measurement/core/tkerror.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// Emits an error from whatever thread it runs in.
class ErrorSender : public QObject
{
    Q_OBJECT
public:
    // Emits in whichever thread calls it; in crossesThreadsQueued that is the worker.
    void send(const TkError &error) { emit errorOccurred(error); }
signals:
    void errorOccurred(const TkError &error);
};

class ErrorReceiver : public QObject
{
    Q_OBJECT
public:
    TkError received;
    // Set by onError; it stays null until the slot has run, which the test polls for.
    QThread *thread = nullptr;
public slots:
    void onError(const TkError &error)
    {
        received = error;
        thread = QThread::currentThread();
    }
};

} // namespace

class tst_TkError : public QObject
{
    Q_OBJECT
private slots:
    void defaultIsSuccess();
    void isSuccess_data();
    void isSuccess();
    void keepFirst();
    void text_data();
    void text();
    void copyAndSelfAssign();
    void equality_data();
    void equality();
    void printed();
    void crossesThreadsQueued();
};

void tst_TkError::defaultIsSuccess()
{
    const TkError error;
    QVERIFY(error.isSuccess());
    QCOMPARE(error.code(), 0);
    QVERIFY(error.type().isEmpty());
    // A default error holds one null message, not an empty list.
    QCOMPARE(error.messages(), QStringList{QString()});
    QCOMPARE(error.text(), QString());
    // success() returns the same shared object on every call.
    QCOMPARE(&TkError::success(), &TkError::success());
    QVERIFY(TkError::success().isSuccess());
}

void tst_TkError::isSuccess_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("success");
    // Success depends only on code and type: code 0 with a null or empty type is a success
    // whatever the message, while code 0 with type "tkmeas", or any non-zero code, is not.
    QTest::newRow("code 0, null type, text") << 0 << QString() << "some text" << true;
    QTest::newRow("code 0, empty type") << 0 << QString("") << QString() << true;
    QTest::newRow("code 0, tkmeas") << 0 << "tkmeas" << QString() << false;
    QTest::newRow("code -11, empty type") << -11 << QString() << QString() << false;
    QTest::newRow("code 1, HL") << 1 << "HL"
                                << "x" << false;
}

void tst_TkError::isSuccess()
{
    QFETCH(int, code);
    QFETCH(QString, type);
    QFETCH(QString, message);
    QFETCH(bool, success);
    const TkError error(code, message, type);
    QCOMPARE(error.isSuccess(), success);
    // The constructor stores the message as a one-element list.
    QCOMPARE(error.messages(), QStringList{message});
}

void tst_TkError::keepFirst()
{
    const TkError a(-1, QStringLiteral("a"), QStringLiteral("tkmeas"));
    const TkError b(-2, QStringLiteral("b"), QStringLiteral("ka_dev"));

    TkError fromSuccess;
    // Starting from success, keepFirst takes over the code, type and text of the other error.
    fromSuccess.keepFirst(a);
    QCOMPARE(fromSuccess.code(), -1);
    QCOMPARE(fromSuccess.type(), QStringLiteral("tkmeas"));
    QCOMPARE(fromSuccess.text(), QStringLiteral("a"));

    TkError stays = a;
    // An error that is already failing keeps its own fields and ignores b, and it returns a
    // reference to itself.
    QCOMPARE(&stays.keepFirst(b), &stays);
    QCOMPARE(stays.code(), -1);
    QCOMPARE(stays.text(), QStringLiteral("a"));

    // Merging success into a failure changes nothing, and merging success into success stays a
    // success.
    stays.keepFirst(TkError::success());
    QCOMPARE(stays.code(), -1);
    QCOMPARE(stays.type(), QStringLiteral("tkmeas"));

    TkError still;
    still.keepFirst(TkError::success());
    QVERIFY(still.isSuccess());
}

void tst_TkError::text_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("text");
    // text() joins messages with one space. An empty message in the middle keeps both separators
    // ("a", "", "b" gives "a  b"), but a leading empty message adds no space, and no messages or
    // only empty ones give an empty text.
    QTest::newRow("one") << QStringList{"a b"} << "a b";
    QTest::newRow("two") << QStringList{"a", "b"} << "a b";
    QTest::newRow("empty first") << QStringList{"", "a"} << "a";
    QTest::newRow("empty between") << QStringList{"a", "", "b"} << "a  b";
    QTest::newRow("none") << QStringList{} << "";
    QTest::newRow("only empty") << QStringList{"", ""} << "";
}

void tst_TkError::text()
{
    QFETCH(QStringList, messages);
    QFETCH(QString, text);
    const TkError error = TkError::fromMessages(-1, messages, QStringLiteral("tkmeas"));
    // fromMessages keeps the list exactly as given, including empty entries.
    QCOMPARE(error.messages(), messages);
    QCOMPARE(error.text(), text);
}

void tst_TkError::copyAndSelfAssign()
{
    TkError error(-3, QStringLiteral("m"), QStringLiteral("ka_proto"));
    TkError copy(error);
    QCOMPARE(copy.code(), -3);
    QCOMPARE(copy.type(), QStringLiteral("ka_proto"));
    QCOMPARE(copy.messages(), QStringList{"m"});
    TkError &same = error;
    // Self-assignment through a reference must leave the value intact.
    error = same;
    QCOMPARE(error.code(), -3);
    QCOMPARE(error.text(), QStringLiteral("m"));
    copy = TkError::success();
    QVERIFY(copy.isSuccess());
}

void tst_TkError::equality_data()
{
    QTest::addColumn<TkError>("a");
    QTest::addColumn<TkError>("b");
    QTest::addColumn<bool>("equal");
    // Equality compares the code, the type and the full message list. A null and an empty type
    // count as equal, and one extra empty message makes two values differ.
    const TkError lost(-5, QStringLiteral("Connection lost"), QStringLiteral("ka_proto"));
    QTest::newRow("same fields") << lost
                                 << TkError(-5, QStringLiteral("Connection lost"),
                                            QStringLiteral("ka_proto"))
                                 << true;
    QTest::newRow("other code") << lost
                                << TkError(-4, QStringLiteral("Connection lost"),
                                           QStringLiteral("ka_proto"))
                                << false;
    QTest::newRow("other type") << lost
                                << TkError(-5, QStringLiteral("Connection lost"),
                                           QStringLiteral("ka_dev"))
                                << false;
    QTest::newRow("other text") << lost
                                << TkError(-5, QStringLiteral("Connection gone"),
                                           QStringLiteral("ka_proto"))
                                << false;
    QTest::newRow("more messages")
            << lost
            << TkError::fromMessages(-5, {QStringLiteral("Connection lost"), QString()},
                                     QStringLiteral("ka_proto"))
            << false;
    QTest::newRow("default and success") << TkError() << TkError::success() << true;
    QTest::newRow("null and empty type") << TkError(0, QString(), QString())
                                         << TkError(0, QString(), QStringLiteral("")) << true;
    // Both are success, but they are not the same value.
    QTest::newRow("success with a text")
            << TkError() << TkError(0, QStringLiteral("done"), QString()) << false;
}

void tst_TkError::equality()
{
    QFETCH(TkError, a);
    QFETCH(TkError, b);
    QFETCH(bool, equal);
    // Both argument orders are checked, and != must be the negation of ==.
    QCOMPARE(a == b, equal);
    QCOMPARE(b == a, equal);
    QCOMPARE(a != b, !equal);
}

void tst_TkError::printed()
{
    const TkError lost(-5, QStringLiteral("Connection lost"), QStringLiteral("ka_proto"));
    // toString returns a char array allocated with new[], released here by unique_ptr<char[]>; its
    // form quotes the type and the text after the code.
    const std::unique_ptr<char[]> text(toString(lost));
    QCOMPARE(QByteArray(text.get()), QByteArray(R"(TkError(-5, "ka_proto", "Connection lost"))"));
    // The expected debug line is registered before qDebug runs, so the output is matched by the
    // check.
    QTest::ignoreMessage(QtDebugMsg, R"(TkError(0, "", "") after)");
    qDebug() << TkError() << "after";
}

void tst_TkError::crossesThreadsQueued()
{
    // Registration makes TkError known to the meta-type system by name, which the queued
    // connection needs to copy the argument; the next line checks that the name resolves to the
    // same id.
    TkError::registerMetaType();
    QCOMPARE(QMetaType::type("TkError"), qMetaTypeId<TkError>());

    QThread worker;
    ErrorSender sender;
    ErrorReceiver receiver;
    // After the move, queued invocations on the sender run on the worker's event loop.
    sender.moveToThread(&worker);
    QObject::connect(&sender, &ErrorSender::errorOccurred, &receiver, &ErrorReceiver::onError,
                     Qt::QueuedConnection);
    worker.start();
    const TkError sent(-24, QStringLiteral("No valid device connection"), QStringLiteral("tkmeas"));
    // With the sender as context the lambda runs in the worker thread, and the emit there is
    // queued back to the receiver in this thread.
    QMetaObject::invokeMethod(
            &sender, [&sender, sent] { sender.send(sent); }, Qt::QueuedConnection);
    // Polls while processing this thread's events, which is where the queued slot is delivered.
    QTRY_VERIFY_WITH_TIMEOUT(receiver.thread != nullptr, 5000);
    worker.quit();
    QVERIFY(worker.wait(5000));

    // The slot ran in the main thread and received a full copy of the code, type and text.
    QCOMPARE(receiver.thread, QThread::currentThread());
    QCOMPARE(receiver.received.code(), -24);
    QCOMPARE(receiver.received.type(), QStringLiteral("tkmeas"));
    QCOMPARE(receiver.received.text(), QStringLiteral("No valid device connection"));
}

QTEST_GUILESS_MAIN(tst_TkError)
#include "tst_tkerror.moc"
