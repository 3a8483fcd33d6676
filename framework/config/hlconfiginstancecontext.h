#pragma once

#include <QString>

class HLConfig;
class HLObjectInstanceRegistry;

// What an object that owns an instance id needs of its configuration: the
// configuration (also its QObject parent), the id registry and the scope
// written into its "InstanceRef".
struct HLConfigInstanceContext
{
    HLConfig *config = nullptr;
    HLObjectInstanceRegistry *registry = nullptr;
    QString scope;
};
