#include "application/kaviewstartup.h"

#include "application/kamoduleplugin.h"
#include "application/moduleui/kamoduleeditingui.h"

#include <QCoreApplication>
#include <QSettings>

namespace KaViewStartup {

void setSettingsFormat()
{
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

} // namespace KaViewStartup
