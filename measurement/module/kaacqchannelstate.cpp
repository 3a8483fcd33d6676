/*
 * Holds only the destructor of the acquisition channel state.
 */
#include "measurement/module/kaacqchannelstate.h"

namespace TkMeas {

KaAcqChannelState::~KaAcqChannelState()
{
    qDeleteAll(measurements);
}

} // namespace TkMeas
