/*
 * Uses the given parent or, failing that, the configuration as QObject parent, and records the
 * configuration.
 */
#include "framework/config/hlconfigobject.h"

#include "framework/config/hlconfig.h"

HLConfigObject::HLConfigObject(HLConfig *config, QObject *parent)
    : HLStoredObject(parent ? parent : config)
    , HLConfigRef(config)
{ }

HLConfigObject::~HLConfigObject() = default;
