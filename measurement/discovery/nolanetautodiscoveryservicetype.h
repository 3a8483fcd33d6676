/*
 * Declares the Nola module service type, which is shared through instance() only.
 */
#pragma once

#include "measurement/discovery/kanetautodiscoveryservicetype.h"

namespace TkMeas {

// "_vm-nola-mb._tcp": the Nola family's module service.
class NolaNetAutodiscoveryServiceType : public KaNetAutodiscoveryServiceType
{
public:
    static const NetAutodiscoveryServiceType *instance();

    QString typeName() const override;
    std::unique_ptr<NetAutodiscoveryRecordInfo> createRecordInfo() const override;

private:
    // Private, so only instance() can create the object.
    NolaNetAutodiscoveryServiceType() = default;
};

} // namespace TkMeas
