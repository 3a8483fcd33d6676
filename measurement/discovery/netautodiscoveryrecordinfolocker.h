#pragma once

#include "measurement/discovery/netautodiscoveryrecord.h"
#include "measurement/discovery/netautodiscoveryrecordinfo.h"

namespace TkMeas {

// Holds a record's info lock for one scope, so no early return can leave the
// record locked.
class NetAutodiscoveryRecordInfoLocker
{
public:
    explicit NetAutodiscoveryRecordInfoLocker(const NetAutodiscoveryRecord *record)
        : m_record(record)
        , m_info(record->lockInfo())
    { }
    ~NetAutodiscoveryRecordInfoLocker() { m_record->unlockInfo(); }

    NetAutodiscoveryRecordInfoLocker(const NetAutodiscoveryRecordInfoLocker &) = delete;
    NetAutodiscoveryRecordInfoLocker &operator=(const NetAutodiscoveryRecordInfoLocker &) = delete;

    const NetAutodiscoveryRecordInfo *info() const { return m_info; }
    const NetAutodiscoveryRecordInfo *operator->() const { return m_info; }
    // The family's info, or null when the record is of another kind.
    template<class T>
    const T *as() const
    {
        return dynamic_cast<const T *>(m_info);
    }

private:
    const NetAutodiscoveryRecord *const m_record;
    const NetAutodiscoveryRecordInfo *const m_info;
};

} // namespace TkMeas
