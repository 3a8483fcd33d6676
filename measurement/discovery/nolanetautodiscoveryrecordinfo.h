#pragma once

#include "measurement/discovery/kanetautodiscoveryrecordinfo.h"

namespace TkMeas {

// The record info of a module of the Nola family.
class NolaNetAutodiscoveryRecordInfo : public KaNetAutodiscoveryRecordInfo
{
public:
    NolaNetAutodiscoveryRecordInfo() = default;
    NolaNetAutodiscoveryRecordInfo(const NolaNetAutodiscoveryRecordInfo &other) = default;

    std::unique_ptr<NetAutodiscoveryRecordInfo> clone() const override;
    const NetAutodiscoveryServiceType *serviceType() const override;
};

} // namespace TkMeas
