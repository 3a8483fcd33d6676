#include "application/kaviewstartup.h"

#include "application/kamoduleplugin.h"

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
}

} // namespace KaViewStartup
