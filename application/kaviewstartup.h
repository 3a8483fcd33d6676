#pragma once

#include <QDeadlineTimer>

// What the program sets up around its main window and how it ends, shared
// by the entry point and the tests that start the whole program in their
// own process.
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

// After the event loop, once the window is gone: waits for the settings the
// close handed to their writer, until settingsDeadline. Then it returns
// exitCode for main() to return, or, when a thread was left running
// (shutdownComplete false) or the settings are still on their way, ends the
// program at once with exitCode: the static clean-up would destroy what such
// a thread still uses, and would wait for the writer without end.
int finish(int exitCode, bool shutdownComplete, QDeadlineTimer settingsDeadline);

} // namespace KaViewStartup
