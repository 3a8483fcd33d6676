/*
 * Gives the buffer one vector per DAC channel of the type; a null type, or one without output
 * capability, gives zero.
 */
#include "measurement/core/devoutdacobject.h"

#include "measurement/core/devicetypeinfo.h"
#include "measurement/core/devoutinfo.h"

namespace TkMeas {

void DevOutDacObject::resizeBuffer(const DeviceTypeInfo *type)
{
    const DevOutInfo *out = type ? type->outInfo() : nullptr;
    m_buffer.resize(out ? out->dacChannelsCount() : 0);
}

} // namespace TkMeas
