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
