#pragma once

#include "framework/widgets/hlbasewidget.h"

#include <QSharedPointer>

#include <functional>

#include <memory>

template<typename T>
class KaStateTableModel;
class KaDevicePollTask;
class KaDeviceReqState;
class KaPendingRequests;
class KaStateTableView;
class QAction;
class QLabel;
class QMenu;
struct KaDoutItem;

namespace TkMeas {
class KaDoutChannelType;
class KaDoutTypeState;
class KaModuleConfig;
struct KaDoutManualChangeReqData;
struct KaDoutResetReqData;
} // namespace TkMeas

// The relay outputs of one relay type: a row per enabled output with its
// logical, electrical, fault, control-event and reset-event lamps. An output
// under manual control offers a state change on its logical lamp, a latching
// one a reset while it is in alarm.
class KaDoutTypeStateView : public HLBaseWidget
{
    Q_OBJECT

public:
    enum Column {
        NumberColumn,
        LogicalColumn,
        ElectricalColumn,
        FaultColumn,
        ControlEventColumn,
        ResetEventColumn,
        NameColumn,
    };

    explicit KaDoutTypeStateView(QWidget *parent = nullptr);
    ~KaDoutTypeStateView() override;

    // Once, by the relay output view: the relay type of this table.
    void setTask(KaDevicePollTask *task, const TkMeas::KaDoutChannelType &relayType);
    // How the module is named in the error of a failed request.
    void setModuleName(std::function<QString()> moduleName);

    const TkMeas::KaDoutChannelType *relayType() const { return m_relayType; }
    KaStateTableView *table() const { return m_table; }
    int rowCount() const;
    int pendingRequestCount() const;

    // The request records for one output; null for an output number that
    // the 64-bit output masks cannot carry.
    static QSharedPointer<TkMeas::KaDoutManualChangeReqData>
    manualChangeRequest(const TkMeas::KaDoutChannelType &relayType, int number, bool inAlarm);
    static QSharedPointer<TkMeas::KaDoutResetReqData>
    resetRequest(const TkMeas::KaDoutChannelType &relayType, int number);
    // An output as a user counts it: "Low Power Relay 4".
    static QString outputName(const TkMeas::KaDoutChannelType *relayType, int number);

    void updateConfig(const QSharedPointer<TkMeas::KaModuleConfig> &cfg);
    void updateState(const QSharedPointer<TkMeas::KaDoutTypeState> &state);
    void clearRows();

signals:
    void doutResetReq(QSharedPointer<TkMeas::KaDoutResetReqData> req,
                      QSharedPointer<KaDeviceReqState> state);
    void doutManualChangeReq(QSharedPointer<TkMeas::KaDoutManualChangeReqData> req,
                             QSharedPointer<KaDeviceReqState> state);

private slots:
    void showStateMenu(const QModelIndex &index, const QPoint &globalPos);
    void doutManualChange();
    void doutReset();

protected:
    void retranslateUi() override;

private:
    struct FlagMenu
    {
        std::unique_ptr<QMenu> menu;
        QAction *action = nullptr;
    };
    using Model = KaStateTableModel<KaDoutItem>;

    void addColumns();

    QLabel *m_name;
    Model *m_model;
    KaStateTableView *m_table;
    const TkMeas::KaDoutChannelType *m_relayType = nullptr;
    FlagMenu m_changeMenu;
    FlagMenu m_resetMenu;
    // Rows whose menu is open; -1 when none. A new configuration clears them.
    int m_changeRow = -1;
    int m_resetRow = -1;
    KaPendingRequests *m_requests;
};
