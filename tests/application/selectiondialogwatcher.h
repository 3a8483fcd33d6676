#pragma once

// The main window runs the module selection dialog modally, so a test that
// waits for it is held inside the dialog's own event loop. This watcher acts
// on the dialog from there: it calls the handler on every tick while a
// selection dialog of the window is open, until the handler says it is done.

#include "application/openconnectiondialog.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

class SelectionDialogWatcher : public QObject
{
public:
    // True when the handler has closed the dialog or is otherwise done.
    using Handler = std::function<bool(OpenConnectionDialog *dialog)>;

    explicit SelectionDialogWatcher(QWidget *window)
        : m_window(window)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &SelectionDialogWatcher::tick);
    }

    // Handles the next dialog that opens.
    void expect(Handler handler)
    {
        m_handler = std::move(handler);
        m_done = false;
        m_seenMs = -1;
        m_clock.start();
        m_timer.start();
    }
    // Rejects the next dialog that opens.
    void expectAndReject()
    {
        expect([](OpenConnectionDialog *dialog) {
            dialog->reject();
            return true;
        });
    }

    bool isDone() const { return m_done; }
    // Milliseconds from expect() to the dialog being seen open, -1 before.
    qint64 seenAfterMs() const { return m_seenMs; }

private:
    void tick()
    {
        OpenConnectionDialog *dialog = m_window->findChild<OpenConnectionDialog *>();
        if (!dialog || !dialog->isVisible())
            return;
        if (m_seenMs < 0)
            m_seenMs = m_clock.elapsed();
        if (m_handler(dialog)) {
            m_done = true;
            m_timer.stop();
        }
    }

    QWidget *const m_window;
    QTimer m_timer;
    Handler m_handler;
    bool m_done = false;
    qint64 m_seenMs = -1;
    QElapsedTimer m_clock;
};
