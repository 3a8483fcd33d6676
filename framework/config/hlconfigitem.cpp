/*
 * Defines the destructor out of line; the class has no other code here.
 */
#include "framework/config/hlconfigitem.h"

HLConfigItem::~HLConfigItem() = default;
