/*
 * Declares the Tessal module service type, which is shared through instance() only.
 */
#pragma once

#include "measurement/discovery/kanetautodiscoveryservicetype.h"

namespace TkMeas {

// "_orbeta-tessal-mb._tcp": the Tessal family's module service.
class TessalNetAutodiscoveryServiceType : public KaNetAutodiscoveryServiceType
{
public:
    static const NetAutodiscoveryServiceType *instance();

    QString typeName() const override;
    std::unique_ptr<NetAutodiscoveryRecordInfo> createRecordInfo() const override;

private:
    // Private, so only instance() can create the object.
    TessalNetAutodiscoveryServiceType() = default;
};

} // namespace TkMeas
