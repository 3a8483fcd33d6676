// kaview-demo [--choose NAME]... [--picture FILE] [--wave-picture FILE] [--limit SECONDS]
//
// The program as bin/kaview starts it, with a scripted user (see
// KaViewDemoDriver) for tools/demo on a virtual display.
#include "application/kaviewstartup.h"
#include "application/mainwindow.h"
#include "application/unixsignalwatcher.h"
#include "tools/demo-driver/kaviewdemodriver.h"

#include <QApplication>

#include <cstdio>

// Arguments come in key/value pairs from index 1; a parse error exits with 2 before any window
// exists. Results are copied out of the inner block so that the window, signal watcher and driver
// are destroyed before KaViewStartup::finish runs.
int main(int argc, char *argv[])
{
    UnixSignalWatcher::catchSignals();
    KaViewStartup::setSettingsFormat();
    // Checked before QApplication is built, so a missing display ends with exit code 1 and a
    // readable line.
    if (!KaViewStartup::hasDisplay()) {
        std::fprintf(stderr, "kaview-demo: no display (DISPLAY is not set)\n");
        return 1;
    }
    QApplication app(argc, argv);
    KaViewStartup::setUpApplication();

    KaViewDemoDriver::Options options;
    const QStringList args = QCoreApplication::arguments();
    // The loop stops when fewer than two arguments remain, so a trailing lone key is not read
    // here. The check after the loop catches it: "kaview-demo --choose" has size 2, and an even
    // size means an unpaired argument.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &key = args.at(i);
        const QString &value = args.at(i + 1);
        bool ok = true;
        if (key == QLatin1String("--choose"))
            options.modules << value;
        else if (key == QLatin1String("--picture"))
            options.columnsPicture = value;
        else if (key == QLatin1String("--wave-picture"))
            options.wavePicture = value;
        else if (key == QLatin1String("--limit"))
            options.limitMs = value.toInt(&ok) * 1000;
        else
            ok = false;
        // limitMs changes only with --limit, so "--limit 0" or "--limit -3" is refused here, just
        // as "--limit abc" is through ok.
        if (!ok || options.limitMs <= 0) {
            std::fprintf(stderr, "kaview-demo: bad argument %s %s\n", qPrintable(key),
                         qPrintable(value));
            return 2;
        }
    }
    if (args.size() % 2 == 0 || options.modules.isEmpty()) {
        std::fprintf(stderr,
                     "usage: kaview-demo --choose NAME... [--picture FILE] "
                     "[--wave-picture FILE] [--limit SECONDS]\n");
        return 2;
    }

    int driverResult = 1;
    bool shutdownComplete = true;
    QDeadlineTimer settingsDeadline;
    int exitCode = 0;
    {
        MainWindow window;
        UnixSignalWatcher signalWatcher;
        // A termination signal closes the window as a user would, which ends app.exec() through
        // the normal close path.
        QObject::connect(&signalWatcher, &UnixSignalWatcher::terminationRequested, &window,
                         &QWidget::close);
        KaViewDemoDriver driver(&window, options);
        window.show();
        driver.start();
        exitCode = app.exec();
        driverResult = driver.result();
        shutdownComplete = window.isShutdownComplete();
        settingsDeadline = window.settingsDeadline();
    }
    // A nonzero event-loop exit code wins over the driver's own result.
    const int result = exitCode != 0 ? exitCode : driverResult;
    // A close that left a thread behind is no success of the demonstration.
    return KaViewStartup::finish(result || shutdownComplete ? result : 1, shutdownComplete,
                                 settingsDeadline);
}
