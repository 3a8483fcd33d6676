/*
 * Provides the Nola service type. instance() returns one function-local static object, and
 * createRecordInfo makes a fresh Nola record info whose serviceType points back at that object.
 */
#include "measurement/discovery/nolanetautodiscoveryservicetype.h"

#include "measurement/discovery/nolanetautodiscoveryrecordinfo.h"

namespace TkMeas {

const NetAutodiscoveryServiceType *NolaNetAutodiscoveryServiceType::instance()
{
    static const NolaNetAutodiscoveryServiceType type;
    return &type;
}

QString NolaNetAutodiscoveryServiceType::typeName() const
{
    // Built once on first call and returned by value afterwards.
    static const QString name = QStringLiteral("_vm-nola-mb._tcp");
    return name;
}

std::unique_ptr<NetAutodiscoveryRecordInfo>
NolaNetAutodiscoveryServiceType::createRecordInfo() const
{
    return std::make_unique<NolaNetAutodiscoveryRecordInfo>();
}

} // namespace TkMeas
