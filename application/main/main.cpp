#include "application/kamainwindow.h"
#include "application/kamoduleplugin.h"
#include "application/unixsignalwatcher.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char *argv[])
{
    // The settings store is INI; this must precede the application object.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KA View"));
    QApplication::setApplicationVersion(QStringLiteral(KAVIEW_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Orbeta"));

    // The device framework reaches the modules through these plugins.
    KaModulePlugin::registerAll();

    KaMainWindow window;
    UnixSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &UnixSignalWatcher::terminationRequested, &window,
                     &QWidget::close);
    window.show();
    return app.exec();
}
