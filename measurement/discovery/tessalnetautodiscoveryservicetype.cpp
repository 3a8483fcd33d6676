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
    static const QString name = QStringLiteral("_orbeta-tessal-mb._tcp");
    return name;
}

NetAutodiscoveryRecordInfo *TessalNetAutodiscoveryServiceType::createRecordInfo() const
{
    return new TessalNetAutodiscoveryRecordInfo;
}

} // namespace TkMeas
