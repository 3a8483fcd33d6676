#include "framework/uistate/hluistatesettings.h"
#include "framework/uistate/hluistatewidgetsettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

// The process-wide store over a temporary INI file.
class tst_HLUiStateSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void valuesLandInWidgetGroups();
    void alternatingStores();
    void destroyedStoreLeavesOtherGroupOpen();
    void settingsPositionedOnGroup();
    void changesWrittenLaterTogether();
    void writtenAfterItsDelay();
    void writtenInAThreadOfItsOwn();
    void laterChangesWrittenAfterTheirDelayToo();
    void changeDuringAWriteTakesTheNext();
    void changeAsAWriteEndsWaitsItsDelay();
    void failedWriteSaysSo();

private:
    QSettings *readBack();
    QTemporaryDir m_home;
    QString m_file;
};

void tst_HLUiStateSettings::initTestCase()
{
    QVERIFY(m_home.isValid());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Orbeta"));
    QCoreApplication::setApplicationName(QStringLiteral("KA View"));
    m_file = HLUiStateSettings::instance()->fileName();
    QVERIFY2(m_file.startsWith(m_home.path()), qPrintable(m_file));
    QCOMPARE(HLUiStateSettings::instance()->group(), QStringLiteral("HLUiState"));
}

QSettings *tst_HLUiStateSettings::readBack()
{
    HLUiStateSettings::instance()->sync();
    return new QSettings(m_file, QSettings::IniFormat, this);
}

void tst_HLUiStateSettings::valuesLandInWidgetGroups()
{
    {
        HLUiStateWidgetSettings store(QStringLiteral("MyWidget"));
        store.setValue(QStringLiteral("Answer"), 42);
        QVERIFY(store.contains(QStringLiteral("Answer")));
        QVERIFY(!store.contains(QStringLiteral("Other")));
        QCOMPARE(store.value(QStringLiteral("Other"), 7).toInt(), 7);
    }
    QCOMPARE(HLUiStateSettings::instance()->group(), QStringLiteral("HLUiState"));
    QCOMPARE(readBack()->value(QStringLiteral("HLUiState/MyWidget/Answer")).toInt(), 42);
}

void tst_HLUiStateSettings::alternatingStores()
{
    HLUiStateWidgetSettings a(QStringLiteral("A"));
    HLUiStateWidgetSettings b(QStringLiteral("B"));
    for (int i = 0; i < 3; ++i) {
        a.setValue(QStringLiteral("Key"), QStringLiteral("a%1").arg(i));
        b.setValue(QStringLiteral("Key"), QStringLiteral("b%1").arg(i));
        QCOMPARE(a.value(QStringLiteral("Key")).toString(), QStringLiteral("a%1").arg(i));
        QCOMPARE(b.value(QStringLiteral("Key")).toString(), QStringLiteral("b%1").arg(i));
    }
    QSettings *file = readBack();
    QCOMPARE(file->value(QStringLiteral("HLUiState/A/Key")).toString(), QStringLiteral("a2"));
    QCOMPARE(file->value(QStringLiteral("HLUiState/B/Key")).toString(), QStringLiteral("b2"));
    QVERIFY(!file->contains(QStringLiteral("HLUiState/A/B/Key")));
}

void tst_HLUiStateSettings::destroyedStoreLeavesOtherGroupOpen()
{
    HLUiStateWidgetSettings kept(QStringLiteral("Kept"));
    {
        HLUiStateWidgetSettings gone(QStringLiteral("Gone"));
        gone.setValue(QStringLiteral("X"), 1);
        kept.setValue(QStringLiteral("Y"), 2);
    }
    QCOMPARE(HLUiStateSettings::instance()->group(), QStringLiteral("HLUiState/Kept"));
    HLUiStateSettings::instance()->setValue(QStringLiteral("Z"), 3);
    QCOMPARE(readBack()->value(QStringLiteral("HLUiState/Kept/Z")).toInt(), 3);
}

void tst_HLUiStateSettings::settingsPositionedOnGroup()
{
    HLUiStateWidgetSettings store(QStringLiteral("Table"));
    QSettings *settings = store.settings();
    QCOMPARE(settings, static_cast<QSettings *>(HLUiStateSettings::instance()));
    QCOMPARE(settings->group(), QStringLiteral("HLUiState/Table"));
    const HLUiStateWidgetSettings &constStore = store;
    HLUiStateWidgetSettings other(QStringLiteral("Other"));
    other.setValue(QStringLiteral("K"), 1);
    QCOMPARE(constStore.settings()->group(), QStringLiteral("HLUiState/Table"));
}

// What the file on disk holds, read past the settings objects of this
// process, which share what they have not written yet.
static QByteArray onDisk(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_HLUiStateSettings::changesWrittenLaterTogether()
{
    HLUiStateSettings *settings = HLUiStateSettings::instance();
    settings->sync();
    HLUiStateWidgetSettings store(QStringLiteral("Dialog"));
    store.setValue(QStringLiteral("First"), 1);
    // The turn after the change, where QSettings would write: nothing yet.
    QCoreApplication::sendPostedEvents(settings, QEvent::UpdateRequest);
    QVERIFY(!onDisk(m_file).contains("First"));
    store.setValue(QStringLiteral("Second"), 2);
    QCoreApplication::sendPostedEvents(settings, QEvent::UpdateRequest);
    QVERIFY(!onDisk(m_file).contains("Second"));
    // Both in one write, once its delay is over.
    QTRY_VERIFY_WITH_TIMEOUT(onDisk(m_file).contains("First"),
                             20 * HLUiStateSettings::writeDelayMs);
    QVERIFY(onDisk(m_file).contains("Second"));
}

// Not before the delay has passed since the change, and when a timer of the
// same delay beside it fires, at most a few turns later: the file waits for
// neither more nor less than its delay, however late the machine runs.
void tst_HLUiStateSettings::writtenAfterItsDelay()
{
    HLUiStateSettings *settings = HLUiStateSettings::instance();
    settings->sync();
    QVERIFY(!onDisk(m_file).contains("Delayed"));
    QElapsedTimer sinceChange;
    sinceChange.start();
    HLUiStateWidgetSettings store(QStringLiteral("Timed"));
    store.setValue(QStringLiteral("Delayed"), 1);
    bool controlFired = false;
    QTimer::singleShot(HLUiStateSettings::writeDelayMs, Qt::CoarseTimer, this,
                       [&controlFired] { controlFired = true; });
    QTest::qWait(HLUiStateSettings::writeDelayMs / 2);
    if (sinceChange.elapsed() < HLUiStateSettings::writeDelayMs)
        QVERIFY2(!onDisk(m_file).contains("Delayed"),
                 qPrintable(QStringLiteral("written %1 ms after the change")
                                    .arg(sinceChange.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(controlFired, 20 * HLUiStateSettings::writeDelayMs);
    // Ten turns of the loop of 50 ms each, more than a coarse timer's slack,
    // for the write to be asked for; then however long the disk takes.
    QTest::qWait(HLUiStateSettings::writeDelayMs / 2);
    settings->waitWritten();
    QVERIFY2(onDisk(m_file).contains("Delayed"),
             qPrintable(QStringLiteral("not written %1 ms after the change")
                                .arg(sinceChange.elapsed())));
}

void tst_HLUiStateSettings::writtenInAThreadOfItsOwn()
{
    // The disk's sync may hold a write for seconds: never the GUI thread's.
    HLUiStateSettings *settings = HLUiStateSettings::instance();
    settings->waitWritten();
    QList<QThread *> writers;
    QList<bool> results;
    const QMetaObject::Connection heard = connect(
            settings, &HLUiStateSettings::written, settings,
            [&](bool ok) {
                writers.append(QThread::currentThread());
                results.append(ok);
            },
            Qt::DirectConnection);
    const auto forget = qScopeGuard([heard] { QObject::disconnect(heard); });
    HLUiStateWidgetSettings store(QStringLiteral("Writer"));
    store.setValue(QStringLiteral("Value"), 5);
    settings->writeNow();
    settings->waitWritten();
    QVERIFY2(onDisk(m_file).contains("Value=5"), onDisk(m_file).constData());
    QCOMPARE(results, QList<bool>{true});
    QVERIFY(writers.first() != QThread::currentThread());
    // A later change takes a write of its own.
    store.setValue(QStringLiteral("Value"), 6);
    settings->writeNow();
    settings->waitWritten();
    QVERIFY2(onDisk(m_file).contains("Value=6"), onDisk(m_file).constData());
    QCOMPARE(results.size(), 2);
}

// The program never syncs by itself: each change after a write is written
// after its delay as the first one was.
void tst_HLUiStateSettings::laterChangesWrittenAfterTheirDelayToo()
{
    HLUiStateSettings *settings = HLUiStateSettings::instance();
    HLUiStateWidgetSettings store(QStringLiteral("Rounds"));
    for (int round = 1; round <= 3; ++round) {
        // Each round after the last write and all it told this thread.
        settings->waitWritten();
        QCoreApplication::sendPostedEvents(settings);
        store.setValue(QStringLiteral("Round"), round);
        const QByteArray line = "Round=" + QByteArray::number(round);
        QTRY_VERIFY2_WITH_TIMEOUT(onDisk(m_file).contains(line),
                                  qPrintable(QStringLiteral("round %1 not written").arg(round)),
                                  20 * HLUiStateSettings::writeDelayMs);
    }
}

// A change made as a write ends, before this thread has heard of the write,
// waits its delay and a write of its own, as any other.
void tst_HLUiStateSettings::changeAsAWriteEndsWaitsItsDelay()
{
    HLUiStateSettings *settings = HLUiStateSettings::instance();
    settings->waitWritten();
    QCoreApplication::sendPostedEvents(settings);
    QSemaphore inWrite;
    QSemaphore goOn;
    int heardCount = 0;
    const QMetaObject::Connection heard = connect(
            settings, &HLUiStateSettings::written, settings,
            [&](bool) {
                if (++heardCount == 1) {
                    inWrite.release();
                    goOn.tryAcquire(1, 20000);
                }
            },
            Qt::DirectConnection);
    const auto forget = qScopeGuard([heard, &goOn] {
        goOn.release();
        QObject::disconnect(heard);
    });
    HLUiStateWidgetSettings store(QStringLiteral("AsItEnds"));
    store.setValue(QStringLiteral("Before"), 1);
    settings->writeNow();
    QVERIFY2(inWrite.tryAcquire(1, 20000), "the write did not end");
    QElapsedTimer sinceChange;
    sinceChange.start();
    store.setValue(QStringLiteral("After"), 2);
    goOn.release();
    settings->waitWritten();
    // What the write told this thread arrives now.
    QCoreApplication::sendPostedEvents(settings);
    if (sinceChange.elapsed() < HLUiStateSettings::writeDelayMs)
        QVERIFY2(!onDisk(m_file).contains("AsItEnds\\After=2"),
                 qPrintable(QStringLiteral("written %1 ms after the change")
                                    .arg(sinceChange.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(onDisk(m_file).contains("AsItEnds\\After=2"),
                             20 * HLUiStateSettings::writeDelayMs);
    settings->waitWritten();
    QCOMPARE(heardCount, 2);
}

// A change asked to be written while a write is on its way is not taken as
// written with it: waitWritten() waits for a write of its own.
void tst_HLUiStateSettings::changeDuringAWriteTakesTheNext()
{
    HLUiStateSettings *settings = HLUiStateSettings::instance();
    settings->waitWritten();
    QSemaphore inWrite;
    QSemaphore goOn;
    int heardCount = 0;
    QList<bool> results;
    // Holds the writing thread after its first write, before it counts it done.
    const QMetaObject::Connection heard = connect(
            settings, &HLUiStateSettings::written, settings,
            [&](bool ok) {
                results.append(ok);
                if (++heardCount == 1) {
                    inWrite.release();
                    goOn.tryAcquire(1, 20000);
                }
            },
            Qt::DirectConnection);
    const auto forget = qScopeGuard([heard, &goOn] {
        goOn.release();
        QObject::disconnect(heard);
    });
    HLUiStateWidgetSettings store(QStringLiteral("During"));
    store.setValue(QStringLiteral("Value"), 1);
    settings->writeNow();
    QVERIFY2(inWrite.tryAcquire(1, 20000), "the first write did not end");
    QVERIFY2(onDisk(m_file).contains("During\\Value=1"), onDisk(m_file).constData());
    store.setValue(QStringLiteral("Value"), 2);
    settings->writeNow();
    goOn.release();
    settings->waitWritten();
    QVERIFY2(onDisk(m_file).contains("During\\Value=2"), onDisk(m_file).constData());
    QCOMPARE(results, (QList<bool>{true, true}));
}

// A file that cannot be written is told as a failed write, and the changes
// reach it with the next write once it can be written again.
void tst_HLUiStateSettings::failedWriteSaysSo()
{
    HLUiStateSettings *settings = HLUiStateSettings::instance();
    settings->waitWritten();
    QList<bool> results;
    const QMetaObject::Connection heard = connect(
            settings, &HLUiStateSettings::written, settings,
            [&results](bool ok) { results.append(ok); }, Qt::DirectConnection);
    const auto forget = qScopeGuard([heard] { QObject::disconnect(heard); });
    // A folder where the file was: no write reaches it, whoever runs the test.
    const QByteArray before = onDisk(m_file);
    QVERIFY(QFile::remove(m_file));
    QVERIFY(QDir().mkdir(m_file));
    const auto restore = qScopeGuard([this, &before] {
        QDir().rmdir(m_file);
        if (!QFile::exists(m_file)) {
            QFile file(m_file);
            if (file.open(QIODevice::WriteOnly))
                file.write(before);
        }
    });
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Window and table state not written to ")));
    HLUiStateWidgetSettings store(QStringLiteral("Failing"));
    store.setValue(QStringLiteral("Value"), 7);
    settings->writeNow();
    settings->waitWritten();
    QCOMPARE(results, QList<bool>{false});

    QVERIFY(QDir().rmdir(m_file));
    QVERIFY(!QFile::exists(m_file));
    settings->writeNow();
    settings->waitWritten();
    QCOMPARE(results, (QList<bool>{false, true}));
    QVERIFY2(onDisk(m_file).contains("Failing\\Value=7"), onDisk(m_file).constData());
}

QTEST_MAIN(tst_HLUiStateSettings)
#include "tst_hluistatesettings.moc"
