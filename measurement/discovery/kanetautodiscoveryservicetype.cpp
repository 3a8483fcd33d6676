/*
 * Defines the destructor out of line; the class declares nothing else.
 */
#include "measurement/discovery/kanetautodiscoveryservicetype.h"

namespace TkMeas {

KaNetAutodiscoveryServiceType::~KaNetAutodiscoveryServiceType() = default;

} // namespace TkMeas
