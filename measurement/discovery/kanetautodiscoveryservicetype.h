#pragma once

#include "measurement/discovery/netautodiscoveryservicetype.h"

namespace TkMeas {

// The service type of a module family announcing its Modbus TCP service.
class KaNetAutodiscoveryServiceType : public NetAutodiscoveryServiceType
{
public:
    ~KaNetAutodiscoveryServiceType() override;
};

} // namespace TkMeas
