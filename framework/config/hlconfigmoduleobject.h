#pragma once

#include "framework/config/hlconfigobject.h"

// A configuration object that is one module of its configuration (the
// device tree, for instance).
class HLConfigModuleObject : public HLConfigObject
{
    Q_OBJECT

public:
    using HLConfigObject::HLConfigObject;
};
