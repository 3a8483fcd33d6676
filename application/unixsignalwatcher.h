#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a Qt signal in the GUI thread, so a session
// end or Ctrl+C closes the program through its normal shut-down.
class UnixSignalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit UnixSignalWatcher(QObject *parent = nullptr);
    ~UnixSignalWatcher() override;

    // Catches both signals from now on, before any watcher exists: one that
    // comes while the application and its window are still being made is
    // kept and told once a watcher's event loop runs. False when the signals
    // cannot be caught.
    static bool catchSignals();

signals:
    void terminationRequested();

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};
