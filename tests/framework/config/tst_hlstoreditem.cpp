/*
 * Tests the stored-item layer: the modified flag and its notices, loads nested in loads, the
 * helpers that keep sub-items under a key, and saving and loading whole files. The file tests
 * cover created directories, a save that fails part way while keeping the old file, missing,
 * malformed and oversized documents, and the size limit on both sides. They also pin how
 * HLObjectInstanceRef parses its id text and the spelling of every HLConfigKeys key. Note is the
 * smallest item with counters for protLoad and notifyModified, so tests can see that loads go
 * through the setter without marking or announcing.
 */
#include "framework/config/hlconfig.h"
#include "framework/config/hlconfigkeys.h"
#include "framework/config/hlconfigobject.h"
#include "framework/config/hlobjectinstanceref.h"
#include "framework/config/hlstoreditem.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// A stored item with one text, written under a key of its own; setText() is
// the setter its load uses, as real items do.
class Note : public HLStoredItem
{
public:
    explicit Note(const QString &key = QString())
        : m_key(key)
    { }

    // An empty key keeps the item's fields at the document's top level, as saveAndLoadFile writes;
    // a non-empty key nests them under it, as saveUnderStorageKey shows.
    QString storageKey() const override { return m_key; }
    // Marks through setModified on every call; the tests show that a call made during a load
    // neither marks nor notifies.
    void setText(const QString &value)
    {
        text = value;
        setModified();
    }

    QString text;
    int notices = 0;
    // Counts protLoad calls, so tests can tell a refused load from one that ran.
    int loads = 0;

protected:
    // Loads through setText on purpose, so the tests check that a load suppresses the marking a
    // setter does.
    void protLoad(const QJsonObject &obj, TkError &) override
    {
        ++loads;
        setText(obj.value(QStringLiteral("Text")).toString());
    }
    void protSave(QJsonObject &obj) override { obj.insert(QStringLiteral("Text"), text); }
    void notifyModified() override { ++notices; }

private:
    QString m_key;
};

// A note whose load of an "Inner" object loads that into itself first.
class NestingNote : public Note
{
protected:
    // Loads the Inner object into this same item before its own fields and records whether the
    // item still counts as loading once that inner load returns.
    void protLoad(const QJsonObject &obj, TkError &err) override
    {
        if (obj.contains(QStringLiteral("Inner"))) {
            loadFrom(obj.value(QStringLiteral("Inner")).toObject(), err);
            stillLoadingAfterInner = isLoading();
        }
        Note::protLoad(obj, err);
    }

public:
    bool stillLoadingAfterInner = false;
};

// A configuration object with one number.
class Counter : public HLConfigObject
{
    Q_OBJECT

public:
    using HLConfigObject::HLConfigObject;

    // Marks through setModified like Note's setter; the test shows that HLStoredObject emits
    // modified for each load regardless.
    void setValue(int v)
    {
        value = v;
        setModified();
    }
    int value = 0;

protected:
    void configLoad(const QJsonObject &obj, TkError &) override
    {
        setValue(obj.value(QStringLiteral("Value")).toInt());
    }
    void configSave(QJsonObject &obj) override { obj.insert(QStringLiteral("Value"), value); }
};

// Returns an empty array when the file cannot be opened, so a comparison fails instead of reading
// garbage.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Limits the size of files this process may write, so a save fails half
// way as it would on a full disk.
class FileSizeLimit
{
public:
    // Saves the current limit, ignores SIGXFSZ so that exceeding the limit makes the write fail
    // with an error instead of ending the process, and lowers only the soft limit.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit before the handler; tests keep the object in an inner scope so later
    // writes are not limited.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old;
    void (*m_oldHandler)(int);
};

} // namespace

class tst_HLStoredItem : public QObject
{
    Q_OBJECT

private slots:
    // The temporary directory is a member, so every test shares it; init only checks that it was
    // created.
    void init() { QVERIFY(m_dir.isValid()); }

    void modifiedFlag();
    void nestedLoadOfTheSameItem();
    void storedObjectAnnouncesEachLoadOnce();
    void subItems();
    void saveAndLoadFile();
    void saveUnderStorageKey();
    void saveKeepsOldFileOnFailure();
    void saveToUncreatablePath();
    void loadMissingFile();
    void badDocuments_data();
    void badDocuments();
    void refusesHugeFile();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void instanceId_data();
    void instanceId();
    void instanceRefJson();
    void configKeys_data();
    void configKeys();

private:
    // Names a file inside the shared temporary directory.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void tst_HLStoredItem::modifiedFlag()
{
    Note note;
    QVERIFY(!note.isModified());
    note.setText(QStringLiteral("a"));
    note.setText(QStringLiteral("b"));
    QVERIFY(note.isModified());
    // Each setter call notifies, even when the item is already modified: two calls, two notices.
    QCOMPARE(note.notices, 2);

    // The setter the load uses neither marks nor announces.
    TkError err;
    note.loadFrom(QJsonObject{{"Text", "c"}}, err);
    QCOMPARE(note.text, QStringLiteral("c"));
    // The load sets text through setText, yet the item is not modified afterwards and the load has
    // ended.
    QVERIFY(!note.isModified());
    QVERIFY(!note.isLoading());
    QCOMPARE(note.notices, 2);

    note.setText(QStringLiteral("d"));
    QJsonObject json{{"Other", 1}};
    // saveTo merges into the given object, keeping "Other", and clears the modified flag.
    note.saveTo(json);
    QVERIFY(!note.isModified());
    QCOMPARE(json, (QJsonObject{{"Other", 1}, {"Text", "d"}}));
    QVERIFY(err.isSuccess());
}

// A load inside a load of the same item ends only the inner one: what the
// outer load sets after it still neither marks nor announces.
void tst_HLStoredItem::nestedLoadOfTheSameItem()
{
    NestingNote note;
    TkError err;
    // The outer document carries Inner and Text; protLoad runs twice and the outer Text, loaded
    // last, wins.
    note.loadFrom(QJsonObject{{"Inner", QJsonObject{{"Text", "in"}}}, {"Text", "out"}}, err);
    QVERIFY(err.isSuccess());
    QCOMPARE(note.text, QStringLiteral("out"));
    QCOMPARE(note.loads, 2);
    QVERIFY(note.stillLoadingAfterInner);
    QVERIFY(!note.isLoading());
    QVERIFY(!note.isModified());
    QCOMPARE(note.notices, 0);
}

void tst_HLStoredItem::storedObjectAnnouncesEachLoadOnce()
{
    HLConfig config;
    auto *counter = new Counter(&config);
    QCOMPARE(counter->parent(), &config);
    // HLStoredObject emits modified once per load even though the load leaves isModified() false,
    // then once per setter call.
    QSignalSpy modified(counter, &HLStoredObject::modified);
    TkError err;
    counter->loadFrom(QJsonObject{{"Value", 5}}, err);
    QCOMPARE(counter->value, 5);
    QCOMPARE(modified.count(), 1);
    QVERIFY(!counter->isModified());
    counter->setValue(6);
    QCOMPARE(modified.count(), 2);
    QVERIFY(counter->isModified());
}

void tst_HLStoredItem::subItems()
{
    Note note;
    note.setText(QStringLiteral("x"));
    QJsonObject json{{"Sub", QJsonObject{{"Keep", true}}}};
    // The item is merged into the object already under the key, keeping "Keep", and the save
    // clears its modified flag.
    HLStoredItem::saveSubItem(json, &note, QLatin1String("Sub"));
    QCOMPARE(json.value("Sub").toObject(), (QJsonObject{{"Keep", true}, {"Text", "x"}}));
    QVERIFY(!note.isModified());

    // A non-object under the key is replaced by the item's own object.
    json.insert(QStringLiteral("Sub"), 3);
    HLStoredItem::saveSubItem(json, &note, QLatin1String("Sub"));
    QCOMPARE(json.value("Sub").toObject(), (QJsonObject{{"Text", "x"}}));

    Note loaded;
    TkError err;
    // Loads the object under the key into the item.
    HLStoredItem::loadSubItem(QJsonObject{{"Sub", QJsonObject{{"Text", "y"}}}}, &loaded,
                              QLatin1String("Sub"), err);
    QCOMPARE(loaded.text, QStringLiteral("y"));
    // Absent or not an object: the item is loaded from an empty object.
    HLStoredItem::loadSubItem(QJsonObject{{"Sub", "text"}}, &loaded, QLatin1String("Sub"), err);
    QCOMPARE(loaded.text, QString());
    // Both calls reach protLoad, the second with an empty object, which is why text is now empty.
    QCOMPARE(loaded.loads, 2);
}

void tst_HLStoredItem::saveAndLoadFile()
{
    // The a/b/c directories do not exist yet; save creates them.
    const QString file = path(QStringLiteral("a/b/c/note.json"));
    Note note;
    note.setText(QStringLiteral("first"));
    TkError err;
    note.save(file, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    QVERIFY(!note.isModified());
    // Written as compact JSON without whitespace or a trailing newline.
    QCOMPARE(readAll(file), QByteArray(R"({"Text":"first"})"));

    // A second save rewrites the file whole.
    note.setText(QStringLiteral("second"));
    note.save(file, err);
    QCOMPARE(readAll(file), QByteArray(R"({"Text":"second"})"));

    Note loaded;
    // This setter call gives one notice before the load; the load itself adds none.
    loaded.setText(QStringLiteral("changed"));
    loaded.load(file, err);
    QVERIFY(err.isSuccess());
    QCOMPARE(loaded.text, QStringLiteral("second"));
    QVERIFY(!loaded.isModified());
    // The file's load goes through the setter without announcing it.
    QCOMPARE(loaded.notices, 1);
    QCOMPARE(loaded.loads, 1);
}

void tst_HLStoredItem::saveUnderStorageKey()
{
    Note note(QStringLiteral("Notes"));
    note.setText(QStringLiteral("t"));
    QCOMPARE(note.toDocument(), QByteArray(R"({"Notes":{"Text":"t"}})"));
    QVERIFY(!note.isModified());

    Note loaded(QStringLiteral("Notes"));
    TkError err;
    // Keys beside the storage key are ignored.
    loaded.parseDocument(R"({"Notes":{"Text":"u"},"Other":1})", err);
    QVERIFY(err.isSuccess());
    QCOMPARE(loaded.text, QStringLiteral("u"));
    QVERIFY(!loaded.isModified());
    QCOMPARE(loaded.notices, 0);

    // A caller's error already set stops the load.
    TkError earlier(-5, QStringLiteral("earlier"), QStringLiteral("HL"));
    loaded.parseDocument(R"({"Notes":{"Text":"v"}})", earlier);
    // The document was not read at all: text keeps "u" and the caller's code is left as -5.
    QCOMPARE(loaded.text, QStringLiteral("u"));
    QCOMPARE(earlier.code(), -5);
}

void tst_HLStoredItem::saveKeepsOldFileOnFailure()
{
    const QString file = path(QStringLiteral("keep.json"));
    QVERIFY(writeAll(file, R"({"Text":"old"})"));
    Note note;
    // 4096 characters do not fit under the 1024-byte limit below, so the write stops part way.
    note.setText(QString(4096, QLatin1Char('x')));
    TkError err;
    {
        const FileSizeLimit limit(1024);
        note.save(file, err);
    }
    // The failed write reports -202 with the file's path in the text.
    QCOMPARE(err.code(), -202);
    QCOMPARE(err.type(), QStringLiteral("HL"));
    QVERIFY(err.text().contains(file));
    // The previous file is untouched and the item still counts as modified.
    QCOMPARE(readAll(file), QByteArray(R"({"Text":"old"})"));
    QVERIFY(note.isModified());
    // The directory's top level holds only keep.json, so no other file, such as a partly written
    // one, remains; the tests run before this one create only the a/ subdirectory there.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.json")});
}

void tst_HLStoredItem::saveToUncreatablePath()
{
    // A plain file where the save needs a directory, so creating the path fails with -201.
    const QString blocker = path(QStringLiteral("plain-file"));
    QVERIFY(writeAll(blocker, "x"));
    Note note;
    note.setText(QStringLiteral("t"));
    TkError err;
    const QString file = blocker + QStringLiteral("/sub/note.json");
    note.save(file, err);
    QCOMPARE(err.code(), -201);
    QCOMPARE(err.type(), QStringLiteral("HL"));
    QVERIFY2(err.text().contains(file), qPrintable(err.text()));
    QVERIFY(note.isModified());
}

void tst_HLStoredItem::loadMissingFile()
{
    Note note;
    // Assigned directly, bypassing setText, so the item is not marked.
    note.text = QStringLiteral("kept");
    TkError err;
    const QString file = path(QStringLiteral("none.json"));
    // A missing file reports -200 with its path and never reaches protLoad.
    note.load(file, err);
    QCOMPARE(err.code(), -200);
    QCOMPARE(err.type(), QStringLiteral("HL"));
    QVERIFY2(err.text().contains(file), qPrintable(err.text()));
    QCOMPARE(note.text, QStringLiteral("kept"));
    QCOMPARE(note.loads, 0);
}

void tst_HLStoredItem::badDocuments_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("key");
    // An empty key reads the fields from the document's top level.
    const QString none;
    QTest::newRow("empty") << QByteArray() << none;
    QTest::newRow("array") << QByteArray(R"([{"Text":"a"}])") << none;
    QTest::newRow("syntax error") << QByteArray(R"({"Text":"a",})") << none;
    QTest::newRow("junk") << QByteArray("\x01\xff\xfe junk", 9) << none;
    QTest::newRow("string") << QByteArray(R"("Text")") << none;
    // Two thousand arrays nested inside an object, expected to be refused like the other rows.
    QByteArray deep = QByteArray(R"({"a":)") + QByteArray(2000, '[') + QByteArray(2000, ']') + '}';
    QTest::newRow("deeply nested") << deep << none;
    QTest::newRow("storage key holds a number")
            << QByteArray(R"({"Notes":5})") << QStringLiteral("Notes");
    QTest::newRow("storage key holds an array")
            << QByteArray(R"({"Notes":[{"Text":"a"}]})") << QStringLiteral("Notes");
    // The document is valid but lacks the storage key the item needs.
    QTest::newRow("storage key absent") << QByteArray(R"({"Text":"a"})") << QStringLiteral("Notes");
}

void tst_HLStoredItem::badDocuments()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, key);
    const QString file = path(QStringLiteral("bad.json"));
    QVERIFY(writeAll(file, bytes));
    Note note(key);
    note.text = QStringLiteral("kept");
    TkError err;
    note.load(file, err);
    // Every row fails with the same code -12, keeps the earlier text and never calls protLoad.
    QCOMPARE(err.code(), -12);
    QCOMPARE(err.type(), QStringLiteral("HL"));
    QCOMPARE(note.text, QStringLiteral("kept"));
    QCOMPARE(note.loads, 0);
}

void tst_HLStoredItem::refusesHugeFile()
{
    const QString file = path(QStringLiteral("huge.json"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // A valid document at the start, so only the size, maxFileSize + 1, can cause the refusal.
        QVERIFY(out.write(R"({"Text":"a"})") > 0);
        // Sparse: no disk space is used for the rest.
        QVERIFY(out.resize(HLStoredItem::maxFileSize + 1));
    }
    Note note;
    TkError err;
    note.load(file, err);
    QCOMPARE(err.code(), -12);
    QCOMPARE(note.loads, 0);
}

void tst_HLStoredItem::fileSizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("loads");
    // Exactly maxFileSize bytes must still load; one byte more is refused.
    QTest::newRow("the largest allowed") << HLStoredItem::maxFileSize << true;
    QTest::newRow("a byte more") << HLStoredItem::maxFileSize + 1 << false;
}

// A document padded with spaces to either side of the size limit.
void tst_HLStoredItem::fileSizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, loads);
    const QByteArray head(R"({"Text":"a"})");
    // Padding with spaces keeps the document valid JSON, so only its size decides the outcome.
    QByteArray bytes = head + QByteArray(int(size - head.size()), ' ');
    QCOMPARE(qint64(bytes.size()), size);
    const QString file = path(QStringLiteral("padded.json"));
    QVERIFY(writeAll(file, bytes));
    // The padding is no longer needed once written, so it is freed before loading.
    bytes.clear();
    Note note;
    note.text = QStringLiteral("kept");
    TkError err;
    note.load(file, err);
    if (loads) {
        QVERIFY2(err.isSuccess(), qPrintable(err.text()));
        QCOMPARE(note.text, QStringLiteral("a"));
        QCOMPARE(note.loads, 1);
    } else {
        QCOMPARE(err.code(), -12);
        QCOMPARE(note.text, QStringLiteral("kept"));
        QCOMPARE(note.loads, 0);
    }
}

void tst_HLStoredItem::instanceId_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<qint64>("id");
    // Only decimal text within the qint64 range is parsed; overflow, trailing junk, hex, empty
    // text and non-string values all give 0.
    QTest::newRow("decimal text") << QJsonValue("42") << qint64(42);
    QTest::newRow("leading zeros") << QJsonValue("0012") << qint64(12);
    QTest::newRow("largest") << QJsonValue("9223372036854775807") << qint64(9223372036854775807LL);
    QTest::newRow("overflow") << QJsonValue("9223372036854775808") << qint64(0);
    // A negative id parses as -7 but, not being positive, leaves the reference invalid.
    QTest::newRow("negative") << QJsonValue("-7") << qint64(-7);
    QTest::newRow("junk") << QJsonValue("12abc") << qint64(0);
    QTest::newRow("hex") << QJsonValue("0x10") << qint64(0);
    QTest::newRow("empty text") << QJsonValue("") << qint64(0);
    QTest::newRow("number") << QJsonValue(12) << qint64(0);
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << qint64(0);
    QTest::newRow("object") << QJsonValue(QJsonObject{{"a", "1"}}) << qint64(0);
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << qint64(0);
}

void tst_HLStoredItem::instanceId()
{
    QFETCH(QJsonValue, value);
    QFETCH(qint64, id);
    // Starts at 99 so each row shows the load replaced the id, even with 0.
    HLObjectInstanceRef ref(QStringLiteral("Device"), QString(), false, 99);
    QJsonObject json{{"ObjType", "Device"}};
    // The "absent" row leaves the InstanceID key out entirely.
    if (!value.isUndefined())
        json.insert(QStringLiteral("InstanceID"), value);
    TkError err;
    ref.loadFrom(json, err);
    QCOMPARE(ref.instanceId(), id);
    // A reference is valid only with a positive id.
    QCOMPARE(ref.isValid(), id > 0);
    QVERIFY(err.isSuccess());
}

void tst_HLStoredItem::instanceRefJson()
{
    HLObjectInstanceRef ref(QStringLiteral("Device"), QStringLiteral("S"), false, 3);
    QJsonObject json;
    ref.saveTo(json);
    // The id is written as text, and the scope only because it is non-empty.
    QCOMPARE(json, (QJsonObject{{"ObjType", "Device"}, {"InstanceID", "3"}, {"Scope", "S"}}));

    // No id and no scope are written when there are none.
    HLObjectInstanceRef fresh(QStringLiteral("Device"), QString(), false, 0);
    json = QJsonObject();
    fresh.saveTo(json);
    QCOMPARE(json, (QJsonObject{{"ObjType", "Device"}}));

    // A free type takes the stored type and scope unless they are empty.
    TkError err;
    fresh.loadFrom(QJsonObject{{"ObjType", "Other"}, {"Scope", "T"}, {"InstanceID", "8"}}, err);
    QCOMPARE(fresh.objType(), QStringLiteral("Other"));
    QCOMPARE(fresh.scope(), QStringLiteral("T"));
    // An empty ObjType and a non-text Scope keep the earlier values, while the id is still taken:
    // 9.
    fresh.loadFrom(QJsonObject{{"ObjType", ""}, {"Scope", 4}, {"InstanceID", "9"}}, err);
    QCOMPARE(fresh.objType(), QStringLiteral("Other"));
    QCOMPARE(fresh.scope(), QStringLiteral("T"));
    QCOMPARE(fresh.instanceId(), 9);

    // A fixed type keeps both.
    HLObjectInstanceRef fixed(QStringLiteral("Device"), QStringLiteral("S"), true, 0);
    // A fixed reference keeps its type and scope but still takes the stored id, 4.
    fixed.loadFrom(QJsonObject{{"ObjType", "Other"}, {"Scope", "T"}, {"InstanceID", "4"}}, err);
    QCOMPARE(fixed.objType(), QStringLiteral("Device"));
    QCOMPARE(fixed.scope(), QStringLiteral("S"));
    QCOMPARE(fixed.instanceId(), 4);
}

// The keys are the text of the stored files, so each is pinned here: a
// changed key still reads back what it wrote but loses older files.
void tst_HLStoredItem::configKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // Turns each QLatin1String key into a QString row next to the text it must equal.
    const auto row = [](const char *name, const QLatin1String &key, const char *text) {
        QTest::newRow(name) << QString(key) << QString::fromLatin1(text);
    };
    row("chRef", HLConfigKeys::chRef(), "ChRef");
    row("channel", HLConfigKeys::channel(), "Channel");
    row("channelPtr", HLConfigKeys::channelPtr(), "ChannelPtr");
    row("channels", HLConfigKeys::channels(), "Channels");
    row("customName", HLConfigKeys::customName(), "CustomName");
    row("enabled", HLConfigKeys::enabled(), "Enabled");
    row("instanceNum", HLConfigKeys::instanceNum(), "InstanceNum");
    row("key", HLConfigKeys::key(), "Key");
    row("type", HLConfigKeys::type(), "Type");
    row("typeKey", HLConfigKeys::typeKey(), "TypeKey");
    row("version", HLConfigKeys::version(), "Version");
    row("instanceRef", HLConfigKeys::instanceRef(), "InstanceRef");
    row("objType", HLConfigKeys::objType(), "ObjType");
    row("instanceId", HLConfigKeys::instanceId(), "InstanceID");
    row("scope", HLConfigKeys::scope(), "Scope");
    row("instanceNameKey", HLConfigKeys::instanceNameKey(), "InstanceNameKey");
    row("types", HLConfigKeys::types(), "Types");
    row("lastId", HLConfigKeys::lastId(), "LastID");
    row("ll", HLConfigKeys::ll(), "ll");
    row("ka", HLConfigKeys::ka(), "ka");
    row("configKey", HLConfigKeys::configKey(), "ConfigKey");
    row("chKey", HLConfigKeys::chKey(), "ChKey");
}

void tst_HLStoredItem::configKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QCOMPARE(key, text);
}

QTEST_GUILESS_MAIN(tst_HLStoredItem)
#include "tst_hlstoreditem.moc"
