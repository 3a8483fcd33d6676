/*
 * Implements the steps main() takes around its window, in order: the settings format and the
 * display check before the application object exists, the names and module plugins once it does,
 * and finish() after the window is gone. finish() decides between a normal return from main() and
 * an immediate end that skips static destructors.
 */
#include "application/kaviewstartup.h"

#include "application/kamoduleplugin.h"
#include "application/kaviewlogging.h"
#include "application/moduleui/kamoduleeditingui.h"
#include "framework/uistate/hluistatesettings.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdio>
#include <cstdlib>

namespace KaViewStartup {

void setSettingsFormat()
{
    // Every QSettings made afterwards without a format of its own uses INI files.
    QSettings::setDefaultFormat(QSettings::IniFormat);
}

bool hasDisplay()
{
    // A platform chosen on purpose (offscreen, a VNC server) is Qt's to judge.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    }
    return false;
}

void setUpApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Orbeta"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("orbeta.ru"));
    QCoreApplication::setApplicationName(QStringLiteral("KA View"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KAVIEW_VERSION));
    KaModulePlugin::registerAll();
    // The plugins live below the widgets; their editing forms come from here.
    KaModuleEditingUi::install();
}

int finish(int exitCode, bool shutdownComplete, QDeadlineTimer settingsDeadline)
{
    const bool written = HLUiStateSettings::instance()->waitWritten(settingsDeadline);
    if (!written)
        qCWarning(lcApp) << "Shut-down: the window and table state are still being written "
                            "(the disk does not answer); ending without them";
    // Returns normally only when the settings were written and no thread was left running; every
    // other case flushes the C streams and ends through _Exit, which runs neither static
    // destructors nor atexit handlers.
    if (written && shutdownComplete)
        return exitCode;
    if (written)
        qCWarning(lcApp) << "Shut-down: ending without the static clean-up, the settings written";
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace KaViewStartup
