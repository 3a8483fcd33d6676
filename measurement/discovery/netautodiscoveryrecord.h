#pragma once

#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <memory>

class QHostAddress;
class QNetworkInterface;

namespace Mdns {
class Service;
}

namespace TkMeas {

class NetAutodiscoveryRecordInfo;
class NetAutodiscoveryServiceType;

// One discovered service instance. Its info is written in the discovery
// thread and read from any thread, always under the record's mutex.
class NetAutodiscoveryRecord : public QObject
{
    Q_OBJECT

public:
    NetAutodiscoveryRecord(const NetAutodiscoveryServiceType *type, const Mdns::Service &service,
                           const QNetworkInterface &netIface, QObject *parent = nullptr);
    ~NetAutodiscoveryRecord() override;

    // Records are shared this way: whichever thread lets go last, the record
    // is deleted in its own thread, never under the feet of its resolver.
    static QSharedPointer<NetAutodiscoveryRecord> makeShared(NetAutodiscoveryRecord *record);

    // A new copy of the info, taken under the mutex; the caller owns it.
    std::unique_ptr<NetAutodiscoveryRecordInfo> info() const;
    void update(const Mdns::Service &service, const QNetworkInterface &netIface);

    QString instanceName() const { return m_instanceName; }
    const NetAutodiscoveryServiceType *serviceType() const { return m_serviceType; }

public slots:
    // Takes IPv4 addresses only.
    void updateHostAddress(const QHostAddress &addr);

signals:
    void dataChanged();
    void hostAddressChanged();

private:
    // Reading the info in place goes through NetAutodiscoveryRecordInfoLocker
    // only, so no early return leaves the record locked.
    friend class NetAutodiscoveryRecordInfoLocker;
    NetAutodiscoveryRecordInfo *lockInfo() const;
    void unlockInfo() const;

    mutable QMutex m_mutex;
    const NetAutodiscoveryServiceType *const m_serviceType;
    const std::unique_ptr<NetAutodiscoveryRecordInfo> m_info;
    QString m_instanceName;
};

} // namespace TkMeas

Q_DECLARE_METATYPE(QSharedPointer<TkMeas::NetAutodiscoveryRecord>)
