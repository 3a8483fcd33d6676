#pragma once

#include <QString>

#include <memory>

namespace TkMeas {

class NetAutodiscoveryRecordInfo;

// A browsed mDNS service type; each family has one process-wide instance.
class NetAutodiscoveryServiceType
{
public:
    virtual ~NetAutodiscoveryServiceType();
    // The bare service type, for example "_orbeta-tessal-mb._tcp".
    virtual QString typeName() const = 0;
    // A new, empty record info of the family; the caller owns it.
    virtual std::unique_ptr<NetAutodiscoveryRecordInfo> createRecordInfo() const = 0;

    // The type in the local domain, the only one browsed.
    QString fullName() const;
};

} // namespace TkMeas
