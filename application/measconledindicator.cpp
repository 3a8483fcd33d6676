/*
 * Maps the module's three-valued state onto the lamp's condition codes, ignoring any other value.
 */
#include "application/measconledindicator.h"

void MeasCondLedIndicator::setTriState(int state)
{
    switch (state) {
    case 0:
        m_condition = 0;
        break;
    case 1:
        m_condition = 1;
        break;
    case -1:
        m_condition = 4;
        break;
    default:
        break;
    }
}
