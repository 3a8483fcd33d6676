/*
 * Defines only KaDoutTypeState's destructor, which passes outputs to qDeleteAll.
 */
#include "measurement/module/kadouttypestate.h"

namespace TkMeas {

KaDoutTypeState::~KaDoutTypeState()
{
    qDeleteAll(outputs);
}

} // namespace TkMeas
