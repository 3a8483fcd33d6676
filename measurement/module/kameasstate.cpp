#include "measurement/module/kameasstate.h"

namespace TkMeas {

KaMeasState::KaMeasState() = default;

void KaMeasState::setTypeCode(int code)
{
    typeCode = code;
}

} // namespace TkMeas
