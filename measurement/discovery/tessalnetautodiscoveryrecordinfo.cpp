/*
 * Ties the Tessal record info to its type: clone copies the whole object with the copy
 * constructor, and serviceType returns the single Tessal type.
 */
#include "measurement/discovery/tessalnetautodiscoveryrecordinfo.h"

#include "measurement/discovery/tessalnetautodiscoveryservicetype.h"

namespace TkMeas {

std::unique_ptr<NetAutodiscoveryRecordInfo> TessalNetAutodiscoveryRecordInfo::clone() const
{
    return std::make_unique<TessalNetAutodiscoveryRecordInfo>(*this);
}

const NetAutodiscoveryServiceType *TessalNetAutodiscoveryRecordInfo::serviceType() const
{
    return TessalNetAutodiscoveryServiceType::instance();
}

} // namespace TkMeas
