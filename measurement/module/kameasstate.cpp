/*
 * Each measurement starts as the unknown type; setTypeCode keeps the code and its resolved type
 * together.
 */
#include "measurement/module/kameasstate.h"

#include "measurement/config/kameastype.h"

namespace TkMeas {

KaMeasState::KaMeasState()
    : measType(&KaMeasTypes::unknown())
{ }

void KaMeasState::setTypeCode(int code)
{
    typeCode = code;
    measType = KaMeasTypes::fromCode(code);
}

} // namespace TkMeas
