#pragma once

// What the program sets up around its main window, shared by the entry
// point and the tests that start the whole program in their own process.
namespace KaViewStartup {

// Before the application object exists: the settings store is INI.
void setSettingsFormat();
// Before the application object exists: false when the window would have
// nowhere to show (no platform chosen, no X or Wayland display), where Qt
// would abort in making the application object.
bool hasDisplay();
// Once it exists: the names that also name the settings store, and the
// module plugins through which the device framework reaches the modules.
void setUpApplication();

} // namespace KaViewStartup
