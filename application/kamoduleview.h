#pragma once

#include "application/kadeviceconnectionstatus.h"
#include "framework/widgets/hlbasewidget.h"

#include <QList>
#include <QPointer>
#include <QSharedPointer>

class HLVScrollTransparentArea;
class KaAcqChannelsStateView;
class KaDevicePollTask;
class KaDinStateView;
class KaDoutStateView;
class KaEventsStateView;
class KaModuleDiagnosticView;
class KaModuleTimeView;
class KaModuleViewHeader;
class KaStepQueue;
class QGroupBox;
class QSplitter;
class WfViewChannelInfo;

namespace TkMeas {
class DeviceRef;
class KaAcqChannelState;
class KaDoutChannelType;
class KaDoutTypeState;
class KaModule;
class KaModuleConfig;
struct KaModuleState;
} // namespace TkMeas

// One module's column in the main window: a header with the module's name,
// connection and fault lamps, its time, its acquisition channel, discrete
// input, relay output and event tables, and below a splitter the optional
// diagnostic part. It creates and launches the module's poll task and then
// only follows the task's signals; the launcher owns the task.
class KaModuleView : public HLBaseWidget
{
    Q_OBJECT

public:
    explicit KaModuleView(QWidget *parent = nullptr);
    ~KaModuleView() override;

    // Once: creates the module's poll task, wires it and launches it.
    void setDevice(QSharedPointer<TkMeas::DeviceRef> ref);
    // Once, instead of setDevice: wires a task that the caller owns and
    // launches (or, in a test, drives by its signals).
    void setTask(QSharedPointer<TkMeas::DeviceRef> ref, KaDevicePollTask *task);
    void setDiagnosticEnabled(bool en);
    // The column is about to be deleted: it hears nothing more from its
    // task and stores its splitter position now.
    void retire();
    // Before the task: the column then rebuilds its tables for a new
    // configuration in a step of this queue, not as it arrives, so that a
    // rack of modules connecting at once does not hold the GUI thread. The
    // records that arrive meanwhile are shown in the new tables.
    void setStepQueue(KaStepQueue *steps);

    // One entry per enabled acquisition channel of the last configuration.
    QList<QSharedPointer<WfViewChannelInfo>> waveformChannels() const;

    // The settings group of a module's splitter position: "KaModuleView" and
    // the reference key, escaped so that no key can open a sub-group or
    // collide with another.
    static QString settingsGroup(const TkMeas::DeviceRef &ref);

    KaDevicePollTask *pollTask() const { return m_task; }
    bool isDiagnosticShown() const { return m_diagnosticShown; }
    QSize sizeHint() const override;

signals:
    void deviceStopRequest();

public slots:
    void updateConStatus(KaDeviceConnectionStatus status);
    void updateDevice(QSharedPointer<TkMeas::KaModule> kaDev);
    void updateConfig(QSharedPointer<TkMeas::KaModuleConfig> cfg);

protected:
    void retranslateUi() override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void holdModuleState(QSharedPointer<TkMeas::KaModuleState> state);
    void holdChannelState(QSharedPointer<TkMeas::KaAcqChannelState> state);
    void holdDoutState(QSharedPointer<TkMeas::KaDoutTypeState> state);

private:
    // What a poll sent while the tables of its configuration were not built.
    struct HeldRecords
    {
        QSharedPointer<TkMeas::KaModuleState> moduleState;
        QList<QSharedPointer<TkMeas::KaAcqChannelState>> channels;
        QList<QSharedPointer<TkMeas::KaDoutTypeState>> outputs;
    };

    void buildForm();
    void applyConfig();
    void dropPendingConfig();
    int contentsWidth() const;
    void fitWidth();
    void updateDiagnosticVisibility();
    void saveSplitter();
    void restoreSplitter();

    KaModuleViewHeader *m_header = nullptr;
    QSplitter *m_splitter = nullptr;
    HLVScrollTransparentArea *m_scrollArea = nullptr;
    QWidget *m_scrollContents = nullptr;
    QGroupBox *m_timeGroup = nullptr;
    KaModuleTimeView *m_timeView = nullptr;
    QGroupBox *m_acqMeasGroup = nullptr;
    KaAcqChannelsStateView *m_acqMeasView = nullptr;
    QGroupBox *m_dinGroup = nullptr;
    KaDinStateView *m_dinView = nullptr;
    QGroupBox *m_doutGroup = nullptr;
    KaDoutStateView *m_doutView = nullptr;
    QGroupBox *m_eventsGroup = nullptr;
    KaEventsStateView *m_eventsView = nullptr;
    QWidget *m_diagnosticBase = nullptr;
    QWidget *m_diagnosticContents = nullptr;
    QGroupBox *m_diagnosticGroup = nullptr;
    KaModuleDiagnosticView *m_diagnosticView = nullptr;

    QSharedPointer<TkMeas::DeviceRef> m_ref;
    QSharedPointer<TkMeas::KaModuleConfig> m_config;
    QSharedPointer<TkMeas::KaModule> m_module;
    KaDevicePollTask *m_task = nullptr;
    QPointer<KaStepQueue> m_steps;
    // m_config waits for its step; the records since are held.
    bool m_configPending = false;
    HeldRecords m_held;
    bool m_connected = false;
    // The tables of a module gone are hidden; the column keeps its width
    // until a configuration is laid out again, so that its neighbours stay.
    bool m_keepWidth = false;
    // A module of another kind was reported in a message box; again only
    // after the column was connected.
    bool m_typeMismatchShown = false;
    bool m_diagnosticShown = false;
    bool m_diagnosticEnabled = false;
    bool m_retired = false;
};
