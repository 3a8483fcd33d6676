/*
 * Ties the Nola record info to its type: clone copies the whole object with the copy constructor,
 * and serviceType returns the single Nola type.
 */
#include "measurement/discovery/nolanetautodiscoveryrecordinfo.h"

#include "measurement/discovery/nolanetautodiscoveryservicetype.h"

namespace TkMeas {

std::unique_ptr<NetAutodiscoveryRecordInfo> NolaNetAutodiscoveryRecordInfo::clone() const
{
    return std::make_unique<NolaNetAutodiscoveryRecordInfo>(*this);
}

const NetAutodiscoveryServiceType *NolaNetAutodiscoveryRecordInfo::serviceType() const
{
    return NolaNetAutodiscoveryServiceType::instance();
}

} // namespace TkMeas
