#include "application/kaviewstartup.h"
#include "application/mainwindow.h"
#include "application/unixsignalwatcher.h"
#include "framework/uistate/hluistatesettings.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    // A session that ends while the window is still being made gets a clean
    // exit too, not the signal's default end.
    UnixSignalWatcher::catchSignals();
    KaViewStartup::setSettingsFormat();
    if (!KaViewStartup::hasDisplay()) {
        std::fprintf(stderr,
                     "kaview: no display to show its window on (DISPLAY is not set); "
                     "tools/demo runs it on a virtual one\n");
        return 1;
    }
    QApplication app(argc, argv);
    KaViewStartup::setUpApplication();

    int exitCode = 0;
    bool shutdownComplete = true;
    {
        MainWindow window;
        // A session end or Ctrl+C closes the window, which shuts down in order.
        UnixSignalWatcher signalWatcher;
        QObject::connect(&signalWatcher, &UnixSignalWatcher::terminationRequested, &window,
                         &QWidget::close);
        window.show();
        exitCode = app.exec();
        shutdownComplete = window.isShutdownComplete();
    }
    HLUiStateSettings::instance()->waitWritten();
    if (!shutdownComplete) {
        // A thread that would not stop may still use what the static
        // clean-up would destroy; the settings are written by now.
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
