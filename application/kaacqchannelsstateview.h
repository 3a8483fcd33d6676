#pragma once

#include "framework/widgets/hlbasewidget.h"

#include <QSharedPointer>

#include <functional>
#include <memory>

class KaAcqChannelsStateModel;
class KaDevicePollTask;
class KaDeviceReqState;
class KaPendingRequests;
class KaStateTableView;
class QAction;
class QMenu;

namespace TkMeas {
class KaAcqChannelState;
class KaModuleConfig;
struct KaAcqChSetFlagReqData;
} // namespace TkMeas

// The acquisition channels of one module view: a row per measurement of
// every enabled channel that has measurements, with its condition lamps and
// values, and per channel the bypass, alarm-inhibit and trip-multiply lamps
// spanning its rows. The context menu of a flag lamp toggles the flag in the
// module.
class KaAcqChannelsStateView : public HLBaseWidget
{
    Q_OBJECT

public:
    explicit KaAcqChannelsStateView(QWidget *parent = nullptr);
    ~KaAcqChannelsStateView() override;

    // Once, by the module view.
    void setTask(KaDevicePollTask *task);
    // How the module is named in the error of a failed request.
    void setModuleName(std::function<QString()> moduleName);

    // The three lines on the colours of a two-bit state: green false, red
    // true, off no data (Z); every state table uses it in its header tips.
    static QString ledLegend();
    // A lamp's state in words: "name: " and the legend line of its condition.
    static QString lampTip(const QString &name, int condition);
    // The same with the lines of another legend.
    static QString lampTip(const QString &name, int condition, const QString &green,
                           const QString &red, const QString &off);

    KaStateTableView *table() const { return m_table; }
    int rowCount() const;
    int pendingRequestCount() const;

signals:
    void acqChSetFlagStateReq(QSharedPointer<TkMeas::KaAcqChSetFlagReqData> req,
                              QSharedPointer<KaDeviceReqState> state);

public slots:
    void updateConfig(const QSharedPointer<TkMeas::KaModuleConfig> &cfg);
    void updateState(QSharedPointer<TkMeas::KaAcqChannelState> chState);
    void clearConfig();

private slots:
    void flagChange();
    void showFlagMenu(const QModelIndex &index, const QPoint &globalPos);

protected:
    void retranslateUi() override;

private:
    struct FlagMenu
    {
        std::unique_ptr<QMenu> menu;
        QAction *action = nullptr;
    };

    void setSpans();

    KaAcqChannelsStateModel *m_model;
    KaStateTableView *m_table;
    FlagMenu m_bypassMenu;
    FlagMenu m_tripMultiplyMenu;
    FlagMenu m_alarmInhibitMenu;
    // Made when a flag menu opens, sent when its action is chosen.
    QSharedPointer<TkMeas::KaAcqChSetFlagReqData> m_preparedRequest;
    KaPendingRequests *m_requests;
    QSharedPointer<TkMeas::KaModuleConfig> m_config;
};
