/*
 * Gives the base service type its destructor, and fullName, which is typeName plus ".local.".
 */
#include "measurement/discovery/netautodiscoveryservicetype.h"

namespace TkMeas {

NetAutodiscoveryServiceType::~NetAutodiscoveryServiceType() = default;

QString NetAutodiscoveryServiceType::fullName() const
{
    return typeName() + QStringLiteral(".local.");
}

} // namespace TkMeas
