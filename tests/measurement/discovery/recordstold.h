#pragma once

// What a discovery server tells of its records, for the discovery tests.

#include "measurement/discovery/netautodiscoveryserver.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>

// What a server tells of its records, in the order told.
class RecordsTold
{
public:
    using RecordPtr = QSharedPointer<TkMeas::NetAutodiscoveryRecord>;

    explicit RecordsTold(TkMeas::NetAutodiscoveryServer *server)
        : m_appendHeard(QObject::connect(server, &TkMeas::NetAutodiscoveryServer::recordAppend,
                                         server, [this](const RecordPtr &r) { appended << r; }))
        , m_removeHeard(QObject::connect(server, &TkMeas::NetAutodiscoveryServer::recordRemoved,
                                         server, [this](const RecordPtr &r) { removed << r; }))
    { }
    // A server that outlives it tells nobody.
    ~RecordsTold()
    {
        QObject::disconnect(m_appendHeard);
        QObject::disconnect(m_removeHeard);
    }
    RecordsTold(const RecordsTold &) = delete;
    RecordsTold &operator=(const RecordsTold &) = delete;

    QList<RecordPtr> appended;
    QList<RecordPtr> removed;

private:
    const QMetaObject::Connection m_appendHeard;
    const QMetaObject::Connection m_removeHeard;
};
