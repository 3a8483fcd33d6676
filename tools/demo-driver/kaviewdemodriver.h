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
// window over the first channel of every module, asks for one short frame
// with the modules' progress shown, saves a second picture once it is
// drawn, says which tone the results table shows for each module, and
// closes the window. A display without a window manager leaves
// windows at their first size, so it gives each window the screen, as a
// maximized one has it. Each step waits for what the program shows, within
// one time limit for all of them.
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
        // Short enough for the picture to show the signal's periods.
        int frameMs = 20;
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
    QStringList shownTones() const;
    bool savePicture(const QString &path) const;
    static void fillScreen(QWidget *window);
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
