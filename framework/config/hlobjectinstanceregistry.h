#pragma once

#include "measurement/core/tkerror.h"

#include <QHash>
#include <QList>
#include <QString>

class HLObjectInstanceRef;

// The instance ids of one configuration, per object type: the last id
// registered or handed out, and the ids in use.
class HLObjectInstanceRegistry
{
public:
    // Enters a stored id; an id of 0 or less, or one in use, is refused
    // (first error kept).
    void registerInstance(const HLObjectInstanceRef &ref, TkError &err);
    // A fresh id, greater than every id of the type so far, recorded as in
    // use so that a stored object carrying it is refused as a duplicate.
    qint64 newInstanceId(const QString &objType);
    // Releases the first occurrence of the id; false when it is not in use.
    bool unregisterInstance(const HLObjectInstanceRef &ref);

    qint64 lastId(const QString &objType) const;
    QList<qint64> ids(const QString &objType) const;

private:
    struct Entry
    {
        qint64 lastId = 0;
        QList<qint64> ids;
    };

    QHash<QString, Entry> m_entries;
};
