#pragma once

#include "measurement/discovery/kanetautodiscoveryrecordinfo.h"

namespace TkMeas {

// The record info of a module of the Tessal family.
class TessalNetAutodiscoveryRecordInfo : public KaNetAutodiscoveryRecordInfo
{
public:
    TessalNetAutodiscoveryRecordInfo() = default;
    TessalNetAutodiscoveryRecordInfo(const TessalNetAutodiscoveryRecordInfo &other) = default;

    std::unique_ptr<NetAutodiscoveryRecordInfo> clone() const override;
    const NetAutodiscoveryServiceType *serviceType() const override;
};

} // namespace TkMeas
