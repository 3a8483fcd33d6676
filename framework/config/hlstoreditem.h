#pragma once

#include "measurement/core/tkerror.h"

#include <QByteArray>
#include <QJsonObject>
#include <QLatin1String>
#include <QString>

// Something that fills itself from a JSON object, writes itself into one,
// goes to and comes from a JSON file, and carries a modified flag that edits
// raise and every load and save clear. Changes made while loading are not
// announced.
class HLStoredItem
{
public:
    virtual ~HLStoredItem();

    // The top-level key the item's content stands under in its file; empty
    // means the whole top-level object.
    virtual QString storageKey() const;
    // Writes the whole document to a temporary file and commits it in one
    // step, so a failure never destroys the previous file; modified is
    // cleared only after the commit.
    virtual void save(const QString &fileName, TkError &err);
    virtual void load(const QString &fileName, TkError &err);

    bool isModified() const { return m_modified; }
    bool isLoading() const { return m_loading; }
    // Marks the item modified and announces it, unless a load is in progress.
    void setModified();

    void loadFrom(const QJsonObject &obj, TkError &err);
    void saveTo(QJsonObject &obj);
    void parseDocument(const QByteArray &bytes, TkError &err);
    // The compact JSON text of the item; clears modified.
    QByteArray toDocument();

    static void loadSubItem(const QJsonObject &obj, HLStoredItem *item, const QLatin1String &key,
                            TkError &err);
    static void saveSubItem(QJsonObject &obj, HLStoredItem *item, const QLatin1String &key);

    // Larger files are refused unread: no configuration comes near it.
    static constexpr qint64 maxFileSize = 64 * 1024 * 1024;

protected:
    HLStoredItem() = default;
    // A copy starts neither loading nor modified.
    HLStoredItem(const HLStoredItem &) { }
    HLStoredItem &operator=(const HLStoredItem &) { return *this; }

    virtual void protLoad(const QJsonObject &obj, TkError &err) = 0;
    // Writes the item's keys into obj; keys already there and not written stay.
    virtual void protSave(QJsonObject &obj) = 0;
    virtual void notifyModified();

private:
    QJsonObject topObject();
    void loadTop(const QJsonObject &obj, TkError &err);

    bool m_loading = false;
    bool m_modified = false;
};
