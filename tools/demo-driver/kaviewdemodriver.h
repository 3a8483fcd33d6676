#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class MainWindow;

// Plays the user of the program's window on a display nobody watches:
// ticks the modules named in the selection dialog, waits until each column
// shows live values, saves a picture of the screen, opens the waveform
// window over the first channel of every module, asks for one frame, saves a
// second picture once it is drawn, and closes the window. Each step waits
// for what the program shows, within one time limit for all of them.
class KaViewDemoDriver : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QStringList modules;
        QString columnsPicture;
        QString wavePicture;
        int limitMs = 120000;
    };

    KaViewDemoDriver(MainWindow *window, Options options);

    void start();
    // 0 when every step was done.
    int result() const { return m_result; }

private:
    enum class Step { Select, Columns, ChannelSelection, Frame, Done };

    void tick();
    bool selectModules();
    bool columnsAreLive(QStringList *report) const;
    bool chooseChannels();
    bool frameIsShown() const;
    bool savePicture(const QString &path) const;
    void finish(int result, const QString &line);

    MainWindow *m_window;
    Options m_options;
    Step m_step = Step::Select;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_stepClock;
    bool m_waveRequested = false;
    bool m_frameRequested = false;
    int m_result = 1;
};
