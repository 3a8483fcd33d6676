#include "framework/config/hlconfigobject.h"

#include "framework/config/hlconfig.h"

HLConfigObject::HLConfigObject(HLConfig *config, QObject *parent)
    : HLStoredObject(parent ? parent : config)
    , m_config(config)
{ }
