#include "framework/config/hldevicesconfigpanelbase.h"

namespace {

// GUI thread only, as the panels and the operations are.
HLDevicesConfigPanelBase *g_current = nullptr;

} // namespace

HLDevicesConfigPanelBase::~HLDevicesConfigPanelBase()
{
    if (g_current == this)
        g_current = nullptr;
}

HLDevicesConfigPanelBase *HLDevicesConfigPanelBase::current()
{
    return g_current;
}

void HLDevicesConfigPanelBase::setCurrent(HLDevicesConfigPanelBase *panel)
{
    g_current = panel;
}
