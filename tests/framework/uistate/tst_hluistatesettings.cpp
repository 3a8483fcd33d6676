#include "framework/uistate/hluistatesettings.h"
#include "framework/uistate/hluistatewidgetsettings.h"

#include "tests/peers/peerwait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Holds the writing thread after its first write, before it counts it done,
// until release() or the end of the scope.
class HeldFirstWrite
{
public:
    explicit HeldFirstWrite(HLUiStateSettings *settings)
    {
        m_heard = QObject::connect(
                settings, &HLUiStateSettings::written, settings,
                [this](bool ok) {
                    results.append(ok);
                    if (results.size() == 1) {
                        m_inWrite.release();
                        m_goOn.tryAcquire(1, 20000);
                    }
                },
                Qt::DirectConnection);
    }
    ~HeldFirstWrite()
    {
        m_goOn.release();
        QObject::disconnect(m_heard);
    }

    bool waitInWrite() { return m_inWrite.tryAcquire(1, 20000); }
    void release() { m_goOn.release(); }

    // Read only once the writes waited for are done.
    QList<bool> results;

private:
    QSemaphore m_inWrite;
    QSemaphore m_goOn;
    QMetaObject::Connection m_heard;
};

} // namespace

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
    void waitForAHeldWriteEndsAtItsDeadline();
    void unreadableFileSetAside_data();
    void unreadableFileSetAside();
    void onlyTheOwnFileIsLookedAt_data();
    void onlyTheOwnFileIsLookedAt();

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
    HeldFirstWrite held(settings);
    HLUiStateWidgetSettings store(QStringLiteral("AsItEnds"));
    store.setValue(QStringLiteral("Before"), 1);
    settings->writeNow();
    QVERIFY2(held.waitInWrite(), "the write did not end");
    QElapsedTimer sinceChange;
    sinceChange.start();
    store.setValue(QStringLiteral("After"), 2);
    held.release();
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
    QCOMPARE(held.results.size(), 2);
}

// A change asked to be written while a write is on its way is not taken as
// written with it: waitWritten() waits for a write of its own.
void tst_HLUiStateSettings::changeDuringAWriteTakesTheNext()
{
    HLUiStateSettings *settings = HLUiStateSettings::instance();
    settings->waitWritten();
    HeldFirstWrite held(settings);
    HLUiStateWidgetSettings store(QStringLiteral("During"));
    store.setValue(QStringLiteral("Value"), 1);
    settings->writeNow();
    QVERIFY2(held.waitInWrite(), "the first write did not end");
    QVERIFY2(onDisk(m_file).contains("During\\Value=1"), onDisk(m_file).constData());
    store.setValue(QStringLiteral("Value"), 2);
    settings->writeNow();
    held.release();
    settings->waitWritten();
    QVERIFY2(onDisk(m_file).contains("During\\Value=2"), onDisk(m_file).constData());
    QCOMPARE(held.results, (QList<bool>{true, true}));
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
    QTest::ignoreMessage(
            QtWarningMsg,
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

// A disk that does not answer, as far as a write can tell: the file's lock,
// held by another writer (here a thread of the test), keeps each write
// waiting for it. Released at the latest after its limit, so that a wait
// with no end of its own fails the test rather than holding it.
class HeldFileLock
{
public:
    HeldFileLock(const QString &settingsFile, int limitMs)
    {
        m_thread = std::thread([this, settingsFile, limitMs] {
            QLockFile lock(settingsFile + QStringLiteral(".lock"));
            std::unique_lock<std::mutex> guard(m_mutex);
            m_held = lock.tryLock(0);
            m_taken = true;
            m_changed.notify_all();
            m_changed.wait_for(guard, std::chrono::milliseconds(limitMs),
                               [this] { return m_release; });
        });
        std::unique_lock<std::mutex> guard(m_mutex);
        m_changed.wait(guard, [this] { return m_taken; });
    }
    ~HeldFileLock() { release(); }

    bool isHeld() const { return m_held; }
    void release()
    {
        {
            const std::lock_guard<std::mutex> guard(m_mutex);
            m_release = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_taken = false;
    bool m_held = false;
    bool m_release = false;
    std::thread m_thread;
};

// A write the disk holds is waited for until the deadline and no longer,
// and it still reaches the file once the disk answers.
void tst_HLUiStateSettings::waitForAHeldWriteEndsAtItsDeadline()
{
    HLUiStateSettings *settings = HLUiStateSettings::instance();
    settings->waitWritten();
    QCoreApplication::sendPostedEvents(settings);
    constexpr int deadlineMs = 300;
    HeldFileLock disk(m_file, 20000);
    QVERIFY(disk.isHeld());
    HLUiStateWidgetSettings store(QStringLiteral("HeldDisk"));
    store.setValue(QStringLiteral("Value"), 9);
    settings->writeNow();
    // The writer holds the settings while it waits: nothing here may touch
    // them until it has written.
    QElapsedTimer clock;
    clock.start();
    const bool written = settings->waitWritten(QDeadlineTimer(deadlineMs));
    const qint64 waitedMs = clock.elapsed();
    QVERIFY2(!written, "a write the disk holds was told as written");
    QVERIFY2(waitedMs >= deadlineMs && waitedMs <= deadlineMs + PeerWait::scaledMs(200),
             qPrintable(QStringLiteral("the wait ended after %1 ms").arg(waitedMs)));
    QVERIFY(!onDisk(m_file).contains("HeldDisk"));

    disk.release();
    QVERIFY(settings->waitWritten(QDeadlineTimer(PeerWait::remainingMs())));
    QVERIFY2(onDisk(m_file).contains("HeldDisk\\Value=9"), onDisk(m_file).constData());
    // Nothing left to write: a wait with no time left is over at once.
    QVERIFY(settings->waitWritten(QDeadlineTimer(0)));
}

void tst_HLUiStateSettings::unreadableFileSetAside_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("setAside");
    QTest::addColumn<QStringList>("earlier");
    QTest::addColumn<bool>("linkTaken");

    const QByteArray good = "[HLUiState]\nKaView\\Language=ru\nWfViewWidget\\FrameTime=1111\n";
    // Found as the sections are parsed, which happens when a key is asked for.
    QTest::newRow("junk after the last entry")
            << good + QByteArray("\x8c\xec\x00\x01", 4) << true << QStringList() << false;
    // Found as the file is read.
    QTest::newRow("junk in a section's name")
            << QByteArray("[HLUiState\nKaView\\Language=ru\n") << true << QStringList() << false;
    QTest::newRow("junk before the first section")
            << QByteArray("\x00\x01\x02", 3) + good << true << QStringList() << false;
    QTest::newRow("a name of the same second taken")
            << good + QByteArray("\x00", 1) << true
            << QStringList{QStringLiteral("unread.unreadable-20240501-102233.ini")} << false;
    // A move onto a link to nowhere would write the file where the link points.
    QTest::newRow("a name of the same second taken by a link to nowhere")
            << good + QByteArray("\x00", 1) << true << QStringList() << true;
    // Escaped bytes, an empty value and odd keys are what QSettings writes.
    QTest::newRow("a file that reads")
            << good + "KaView\\WinState=@ByteArray(\\0\\0\\xff)\nKaView\\Empty=\nKa%20View\\X=1\n"
            << false << QStringList() << false;
}

// A file QSettings cannot read goes aside whole, under a name of its own
// beside it, and the settings start from nothing and write a fresh one.
void tst_HLUiStateSettings::unreadableFileSetAside()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, setAside);
    QFETCH(QStringList, earlier);
    QFETCH(bool, linkTaken);

    // A folder of the row's own: this process has never read its file.
    const QString folder = m_home.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/unread.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), qint64(contents.size()));
    file.close();
    for (const QString &name : qAsConst(earlier)) {
        QFile taken(folder + QLatin1Char('/') + name);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("earlier");
    }
    const QString link = folder + QStringLiteral("/unread.unreadable-20240501-102233.ini");
    const QString nowhere = folder + QStringLiteral("/nowhere.ini");
    if (linkTaken)
        QVERIFY(QFile::link(nowhere, link));
    const QDateTime when(QDate(2024, 5, 1), QTime(10, 22, 33));
    const QString expected = !setAside ? QString()
                                       : folder
                    + (earlier.isEmpty() && !linkTaken
                               ? QStringLiteral("/unread.unreadable-20240501-102233.ini")
                               : QStringLiteral("/unread.unreadable-20240501-102233-2.ini"));
    if (setAside) {
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("Window and table state in \"%1\" could "
                                                       "not be read (format error): set aside as "
                                                       "\"%2\"; starting from the defaults")
                                                .arg(path, expected)));
    }

    // Nothing read before: an error in a section shows only once it is parsed.
    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(HLUiStateSettings::setAsideUnreadable(settings, when), expected);
    if (!setAside) {
        QCOMPARE(onDisk(path), contents);
        QCOMPARE(settings.value(QStringLiteral("HLUiState/KaView/Language")).toString(),
                 QStringLiteral("ru"));
        QCOMPARE(settings.value(QStringLiteral("HLUiState/KaView/WinState")).toByteArray(),
                 QByteArray("\0\0\xff", 3));
        QCOMPARE(settings.allKeys().size(), 5);
        return;
    }
    QCOMPARE(onDisk(expected), contents);
    QVERIFY(!QFile::exists(path));
    for (const QString &name : qAsConst(earlier))
        QCOMPARE(onDisk(folder + QLatin1Char('/') + name), QByteArray("earlier"));
    if (linkTaken) {
        QCOMPARE(QFileInfo(link).symLinkTarget(), nowhere);
        QVERIFY(!QFileInfo::exists(nowhere));
    }
    // From the defaults: nothing of the old file, and a fresh one with what
    // changes from now on.
    QVERIFY2(settings.allKeys().isEmpty(), qPrintable(settings.allKeys().join(QLatin1Char(' '))));
    QVERIFY(!settings.contains(QStringLiteral("HLUiState/KaView/Language")));
    settings.setValue(QStringLiteral("HLUiState/KaView/DiagnViewEn"), true);
    settings.sync();
    QCOMPARE(onDisk(path), QByteArray("[HLUiState]\nKaView\\DiagnViewEn=true\n"));
}

void tst_HLUiStateSettings::onlyTheOwnFileIsLookedAt_data()
{
    QTest::addColumn<QByteArray>("own");
    QTest::addColumn<QByteArray>("shared");
    QTest::addColumn<bool>("setAside");

    const QByteArray good = "[HLUiState]\nKaView\\Language=ru\n";
    const QByteArray junkAfter = good + QByteArray("\x8c\xec\x00\x01", 4);
    const QByteArray junkInName = "[HLUiState\nKaView\\Language=de\n";
    QTest::newRow("the shared file unreadable after its last entry") << good << junkAfter << false;
    QTest::newRow("the shared file unreadable in a section's name") << good << junkInName << false;
    QTest::newRow("the own file unreadable, the shared one read") << junkAfter << good << true;
}

// The settings of the program also read the organization's shared file, as
// a fallback; an error there is not the program's file's, which stays. The
// program's own file goes aside as before.
void tst_HLUiStateSettings::onlyTheOwnFileIsLookedAt()
{
    QFETCH(QByteArray, own);
    QFETCH(QByteArray, shared);
    QFETCH(bool, setAside);

    // An organization of the row's own: this process has never read its files.
    const QString organization = QStringLiteral("Org%1").arg(QTest::currentDataTag()).remove(' ');
    QVERIFY(QDir(m_home.path()).mkpath(organization));
    const QString ownPath = m_home.filePath(organization + QStringLiteral("/KA View.ini"));
    const QString sharedPath = m_home.filePath(organization + QStringLiteral(".ini"));
    for (const auto &file : {qMakePair(ownPath, own), qMakePair(sharedPath, shared)}) {
        QFile out(file.first);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(file.second), qint64(file.second.size()));
    }
    const QDateTime when(QDate(2024, 5, 1), QTime(10, 22, 33));
    const QString aside = m_home.filePath(
            organization + QStringLiteral("/KA View.unreadable-20240501-102233.ini"));
    if (setAside) {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("could not be read \\(format "
                                                               "error\\): set aside as")));
    }
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, organization,
                       QStringLiteral("KA View"));
    QCOMPARE(settings.fileName(), ownPath);
    QCOMPARE(HLUiStateSettings::setAsideUnreadable(settings, when), setAside ? aside : QString());
    QCOMPARE(onDisk(sharedPath), shared);
    if (setAside) {
        QCOMPARE(onDisk(aside), own);
        QVERIFY(!QFile::exists(ownPath));
        return;
    }
    QCOMPARE(onDisk(ownPath), own);
    QVERIFY(!QFile::exists(aside));
    QCOMPARE(settings.value(QStringLiteral("HLUiState/KaView/Language")).toString(),
             QStringLiteral("ru"));
}

QTEST_MAIN(tst_HLUiStateSettings)
#include "tst_hluistatesettings.moc"
