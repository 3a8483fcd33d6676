#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSharedPointer>

#include <memory>

class HLErrorMsgBoxIndicator;
class KaModuleColumns;
class KaModuleView;
class KaStepQueue;
class OpenConnectionDialog;
class QThread;
class WfViewWindow;

namespace TkMeas {
class NetAutodiscoveryServer;
}

// The program's window: starts discovery and the device monitor, lets the
// user choose modules and shows one module view per chosen module side by
// side; closing it shuts the background machinery down in order.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // How long the shut-down waits for each part that must stop before it
    // gives up on it with a log line, so nothing can keep the program open.
    // A module's exchange in flight is abandoned, not waited for: the tasks,
    // the monitor and the waveform processing need only the time to end
    // their turn. The parts are waited for one after the other, in this
    // order; the settings are written meanwhile, and the program waits for
    // them until settingsMs after the close handed them over.
    struct ShutdownLimits
    {
        int processingMs = 500;
        int monitorMs = 500;
        int workersMs = 500;
        int discoveryMs = 2000;
        int settingsMs = 2000;
    };
    // What a close with these limits takes at most, every part held: their
    // sum, 3500 ms, and 200 ms for the close's own work (saving, destroying
    // the windows). Raising a limit breaks this promise.
    static constexpr int longestCloseMs = 3700;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The columns made so far: after a selection they come a step at a
    // time, until columns()->isBuilding() no longer holds.
    const QList<KaModuleView *> &moduleViews() const;
    KaModuleColumns *columns() const { return m_columns; }
    WfViewWindow *waveWindow() const;
    QThread *discoveryThread() const { return m_discoveryThread.get(); }

    // Before the window closes.
    void setShutdownLimits(const ShutdownLimits &limits) { m_limits = limits; }
    // False when a thread did not stop in time and was left running; the
    // program must then end without running its static clean-up.
    bool isShutdownComplete() const { return m_shutdownComplete; }
    // Until when the program waits for the settings the close handed to
    // their writer (before the close, settingsMs from now).
    QDeadlineTimer settingsDeadline() const;

public slots:
    void openConnection();
    void closeConnection();
    // Lets the user choose waveform channels of the module views and opens
    // one waveform window over them, replacing any open one.
    void startWave();
    void onWaveClosed();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void updateActionsState();
    void setDiagnosticViewEnabled(bool en);

private:
    struct Form;

    void retranslateUi();
    void closeModuleViews();
    void restoreUiState();
    void setupLanguages();
    void saveLanguage();
    void saveUiState();
    void startDiscovery();
    void stopDiscoveryThread();
    void waitWorkersStopped();

    std::unique_ptr<Form> m_form;
    // Not a plain member: a thread that would not stop is left running, and
    // destroying a running QThread aborts the program.
    std::unique_ptr<QThread> m_discoveryThread;
    QSharedPointer<TkMeas::NetAutodiscoveryServer> m_discoveryServer;
    KaStepQueue *m_steps = nullptr;
    KaModuleColumns *m_columns = nullptr;
    bool m_firstShowDone = false;
    // The waveform window was open before the selection: its channel
    // selection comes back once the new columns are built.
    bool m_waveReopenPending = false;
    bool m_shuttingDown = false;
    bool m_shutdownComplete = true;
    ShutdownLimits m_limits;
    // Set by the close as it hands the settings over.
    QDeadlineTimer m_settingsDeadline;
    bool m_settingsHandedOver = false;
    HLErrorMsgBoxIndicator *m_errorIndicator = nullptr;
    QPointer<OpenConnectionDialog> m_openDialog;
    // At most one; null while none is open.
    QPointer<WfViewWindow> m_waveWindow;
};
