#pragma once

// The main window runs the module selection dialog modally, so a test that
// waits for it is held inside the dialog's own event loop. This watcher acts
// on the dialog from there: it calls the handler on every tick while a
// selection dialog of the window is open, until the handler says it is done.
// A handler that never gets there would hold the test in that loop for good:
// after its limit the watcher says what the dialog showed and rejects it.

#include "application/netautodiscoverydevswidget.h"
#include "application/netautodiscoverymodel.h"
#include "application/openconnectiondialog.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QObject>
#include <QPushButton>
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

    // Handles the next dialog that opens; gives up limitMs after this call.
    void expect(Handler handler, int limitMs = 20000)
    {
        m_handler = std::move(handler);
        m_limitMs = limitMs;
        m_done = false;
        m_gaveUp = false;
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
    // True once the limit passed with the dialog still open.
    bool gaveUp() const { return m_gaveUp; }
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
        } else if (m_clock.elapsed() > m_limitMs) {
            m_gaveUp = true;
            m_timer.stop();
            qWarning("selection dialog still open after %d ms: %s", m_limitMs,
                     qPrintable(describe(dialog)));
            dialog->reject();
        }
    }

    // The rows as the dialog shows them: name, address, tick; and Ok.
    static QString describe(OpenConnectionDialog *dialog)
    {
        NetAutodiscoveryModel *model = dialog->devsWidget()->model();
        QStringList rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            rows << QStringLiteral("[%1 | %2 | %3]")
                            .arg(model->index(row, 1).data().toString(),
                                 model->index(row, 4).data().toString(),
                                 model->index(row, 0).data(Qt::CheckStateRole).toInt()
                                                 == Qt::Checked
                                         ? QStringLiteral("ticked")
                                         : QStringLiteral("not ticked"));
        }
        const QPushButton *ok = dialog->buttonBox()->button(QDialogButtonBox::Ok);
        return QStringLiteral("%1 row(s) %2; Ok %3")
                .arg(model->rowCount())
                .arg(rows.join(QLatin1Char(' ')),
                     ok && ok->isEnabled() ? QStringLiteral("enabled")
                                           : QStringLiteral("disabled"));
    }

    QWidget *const m_window;
    QTimer m_timer;
    Handler m_handler;
    int m_limitMs = 20000;
    bool m_done = false;
    bool m_gaveUp = false;
    qint64 m_seenMs = -1;
    QElapsedTimer m_clock;
};
