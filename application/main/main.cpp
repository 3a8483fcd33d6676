#include "application/kaviewstartup.h"
#include "application/mainwindow.h"
#include "application/unixsignalwatcher.h"

#include <QApplication>

#include <cstdio>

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
    QDeadlineTimer settingsDeadline;
    {
        MainWindow window;
        // A session end or Ctrl+C closes the window, which shuts down in order.
        UnixSignalWatcher signalWatcher;
        QObject::connect(&signalWatcher, &UnixSignalWatcher::terminationRequested, &window,
                         &QWidget::close);
        window.show();
        exitCode = app.exec();
        shutdownComplete = window.isShutdownComplete();
        settingsDeadline = window.settingsDeadline();
    }
    return KaViewStartup::finish(exitCode, shutdownComplete, settingsDeadline);
}
