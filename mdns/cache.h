#pragma once

#include "mdns/record.h"

#include <QObject>
#include <QSet>

namespace Mdns {

class CachePrivate;

// The records the engine has received, each with refresh points at 50, 85,
// 90 and 95 percent of its TTL and its expiry at 100 percent. Its users say
// which records they need: only those are refreshed, and a full cache makes
// room by dropping the others.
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

    // What owner needs: the PTR records of the service types, the SRV and
    // TXT records of their instances, and the A and AAAA records of the
    // hosts. Replaces what owner needed before; forgotten when owner is
    // destroyed.
    void setInterest(QObject *owner, const QSet<QByteArray> &types, const QSet<QByteArray> &hosts);
    bool isNeeded(const Record &record) const;
    // Whether record belongs to the service type: a PTR record of the type or
    // an SRV or TXT record of one of its instances (of any type, for the
    // enumeration of service types).
    static bool isServiceRecord(const Record &record, const QByteArray &type);

public slots:
    void stop();

signals:
    // A refresh point of a needed record has passed.
    void shouldQuery(const Mdns::Record &record);
    void recordExpired(const Mdns::Record &record);

private:
    CachePrivate *const d;
};

} // namespace Mdns
