#include "framework/config/hlstoreditem.h"

#include "framework/errors/hlerrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSaveFile>

HLStoredItem::~HLStoredItem() = default;

QString HLStoredItem::storageKey() const
{
    return QString();
}

void HLStoredItem::notifyModified() { }

void HLStoredItem::setModified()
{
    if (m_loading)
        return;
    m_modified = true;
    notifyModified();
}

void HLStoredItem::loadFrom(const QJsonObject &obj, TkError &err)
{
    // Guarded so that a nested load of the same item ends only the outer one.
    const bool outer = !m_loading;
    m_loading = true;
    protLoad(obj, err);
    if (outer) {
        m_loading = false;
        m_modified = false;
    }
}

void HLStoredItem::saveTo(QJsonObject &obj)
{
    protSave(obj);
    m_modified = false;
}

void HLStoredItem::loadSubItem(const QJsonObject &obj, HLStoredItem *item, const QLatin1String &key,
                               TkError &err)
{
    item->loadFrom(obj.value(key).toObject(), err);
}

void HLStoredItem::saveSubItem(QJsonObject &obj, HLStoredItem *item, const QLatin1String &key)
{
    QJsonObject sub = obj.value(key).toObject();
    item->protSave(sub);
    item->m_modified = false;
    obj.insert(key, sub);
}

QJsonObject HLStoredItem::topObject()
{
    const QString key = storageKey();
    QJsonObject content;
    protSave(content);
    if (key.isEmpty())
        return content;
    return QJsonObject{{key, content}};
}

QByteArray HLStoredItem::toDocument()
{
    const QByteArray data = QJsonDocument(topObject()).toJson(QJsonDocument::Compact);
    m_modified = false;
    return data;
}

void HLStoredItem::save(const QString &fileName, TkError &err)
{
    // A directory that cannot be made shows as the open failure below.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        err = HLErrors::fileCreateError(fileName);
        return;
    }
    const QByteArray data = QJsonDocument(topObject()).toJson(QJsonDocument::Compact);
    // QSaveFile still commits after a failed flush (a full disk, a size
    // limit), so the flush is checked here before the commit.
    if (file.write(data) != data.size() || !file.flush()) {
        file.cancelWriting();
        err = HLErrors::fileWriteError(fileName);
        return;
    }
    if (!file.commit()) {
        err = HLErrors::fileWriteError(fileName);
        return;
    }
    m_modified = false;
}

void HLStoredItem::load(const QString &fileName, TkError &err)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        err = HLErrors::fileOpenError(fileName);
        return;
    }
    if (file.size() > maxFileSize) {
        err = HLErrors::invalidConfigFormat();
        return;
    }
    // Read with a bound too: a special file may report no size.
    const QByteArray bytes = file.read(maxFileSize + 1);
    file.close();
    if (bytes.size() > maxFileSize) {
        err = HLErrors::invalidConfigFormat();
        return;
    }
    parseDocument(bytes, err);
}

void HLStoredItem::loadTop(const QJsonObject &obj, TkError &err)
{
    m_loading = true;
    protLoad(obj, err);
    m_loading = false;
    m_modified = false;
}

void HLStoredItem::parseDocument(const QByteArray &bytes, TkError &err)
{
    // Parse errors are not told apart: whatever is not an object is refused.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject()) {
        err = HLErrors::invalidConfigFormat();
        return;
    }
    const QJsonObject top = doc.object();
    const QString key = storageKey();
    if (key.isEmpty()) {
        loadTop(top, err);
        return;
    }
    const QJsonValue content = top.value(key);
    if (!content.isObject())
        err = HLErrors::invalidConfigFormat();
    if (err.isSuccess())
        loadTop(content.toObject(), err);
}
