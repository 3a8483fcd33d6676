/*
 * Provides the Tessal service type. instance() returns one function-local static object, and
 * createRecordInfo makes a fresh Tessal record info whose serviceType points back at that object.
 */
#include "measurement/discovery/tessalnetautodiscoveryservicetype.h"

#include "measurement/discovery/tessalnetautodiscoveryrecordinfo.h"

namespace TkMeas {

const NetAutodiscoveryServiceType *TessalNetAutodiscoveryServiceType::instance()
{
    static const TessalNetAutodiscoveryServiceType type;
    return &type;
}

QString TessalNetAutodiscoveryServiceType::typeName() const
{
    // Built once on first call and returned by value afterwards.
    static const QString name = QStringLiteral("_orbeta-tessal-mb._tcp");
    return name;
}

std::unique_ptr<NetAutodiscoveryRecordInfo>
TessalNetAutodiscoveryServiceType::createRecordInfo() const
{
    return std::make_unique<TessalNetAutodiscoveryRecordInfo>();
}

} // namespace TkMeas
