/*
 * Stored-id tables of the three synchronous output enumerations, read through DevIdValue::idOf and
 * valueOf.
 */
#include "measurement/core/devoutsyncconfig.h"

namespace TkMeas {

// Each table ends with a null id, which stops both lookups.
const DevIdValue DevOutSyncConfig::stopValueIds[] = {
        {"first", StopFirst}, {"specval", StopSpecVal}, {"notchange", StopNotChange}, {nullptr, 0}};
const DevIdValue DevOutSyncConfig::bufferPlaceIds[]
        = {{"ram", BufferRam}, {"hard", BufferHard}, {nullptr, 0}};
const DevIdValue DevOutSyncConfig::modeIds[]
        = {{"cycle", ModeCycle}, {"stream", ModeStream}, {nullptr, 0}};

} // namespace TkMeas
