#include "measurement/discovery/tessalnetautodiscoveryrecordinfo.h"

#include "measurement/discovery/tessalnetautodiscoveryservicetype.h"

namespace TkMeas {

NetAutodiscoveryRecordInfo *TessalNetAutodiscoveryRecordInfo::clone() const
{
    return new TessalNetAutodiscoveryRecordInfo(*this);
}

const NetAutodiscoveryServiceType *TessalNetAutodiscoveryRecordInfo::serviceType() const
{
    return TessalNetAutodiscoveryServiceType::instance();
}

} // namespace TkMeas
