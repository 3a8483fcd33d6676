#pragma once

#include <QtGlobal>

namespace TkMeas {
class KaModuleConfig;
class KaModuleInfo;
} // namespace TkMeas

// Which acquisition channels of a module the device tasks may read.
namespace KaDeviceAcqChannels {

// The leading channels of the configuration's list that the module has. The
// list never shrinks and may be longer than the module's inputs; reads past
// them fail. A module of unknown type is taken at its configuration, within
// the register map.
int count(const TkMeas::KaModuleInfo &module, const TkMeas::KaModuleConfig *config);

// Whether bit ch of a channel mask is set; a mask names channels 0 to 31 only.
inline bool inMask(quint32 mask, int ch)
{
    return ch >= 0 && ch < 32 && (mask >> ch) & 1u;
}

} // namespace KaDeviceAcqChannels
