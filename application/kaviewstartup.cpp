#include "application/kaviewstartup.h"

#include "application/kamoduleplugin.h"
#include "application/moduleui/kamoduleeditingui.h"
#include "measurement/module/kamoduletypeinfo.h"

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
    // The device monitor keeps the modules it opened until the static
    // clean-up at exit, and each module points at its type. Statics go in
    // the reverse order of their making: the type tables are made here,
    // before the monitor's registry, so that they outlive it.
    for (const HLDevicePlugin *plugin : KaModulePlugin::allModulePlugins())
        plugin->modificationList();
    TkMeas::KaModuleTypeInfo::unknownType();
    KaModulePlugin::registerAll();
    // The plugins live below the widgets; their editing forms come from here.
    KaModuleEditingUi::install();
}

} // namespace KaViewStartup
