#pragma once

#include "mdns/record.h"

#include <QObject>

namespace Mdns {

class CachePrivate;

// The records the engine has received, each with refresh points at 50, 85,
// 90 and 95 percent of its TTL and its expiry at 100 percent.
class Cache : public QObject
{
    Q_OBJECT

public:
    explicit Cache(QObject *parent = nullptr);
    ~Cache() override;

    void addRecord(const Record &record);
    bool lookupRecord(const QByteArray &name, quint16 type, Record &record) const;
    // Appends every record of that name (a null name matches all) and type
    // (ANY matches all), in insertion order; true when any was appended.
    bool lookupRecords(const QByteArray &name, quint16 type, QList<Record> &records) const;
    void clear();

public slots:
    void stop();

signals:
    void shouldQuery(const Mdns::Record &record);
    void recordExpired(const Mdns::Record &record);

private:
    CachePrivate *const d;
};

} // namespace Mdns
