#include "measurement/discovery/nolanetautodiscoveryrecordinfo.h"

#include "measurement/discovery/nolanetautodiscoveryservicetype.h"

namespace TkMeas {

NetAutodiscoveryRecordInfo *NolaNetAutodiscoveryRecordInfo::clone() const
{
    return new NolaNetAutodiscoveryRecordInfo(*this);
}

const NetAutodiscoveryServiceType *NolaNetAutodiscoveryRecordInfo::serviceType() const
{
    return NolaNetAutodiscoveryServiceType::instance();
}

} // namespace TkMeas
