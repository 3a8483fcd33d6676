#pragma once

#include "framework/widgets/hlbasewidget.h"

#include <QList>
#include <QSharedPointer>

#include <functional>

class KaDevicePollTask;
class KaDoutTypeStateView;

namespace TkMeas {
class KaDoutTypeState;
class KaModuleConfig;
} // namespace TkMeas

// The relay outputs of one module view: the low-power relays above the
// high-power ones, each table shown only when it has rows.
class KaDoutStateView : public HLBaseWidget
{
    Q_OBJECT

public:
    explicit KaDoutStateView(QWidget *parent = nullptr);

    // Once, by the module view.
    void setTask(KaDevicePollTask *task);
    // How the module is named in the error of a failed request.
    void setModuleName(const std::function<QString()> &moduleName);

    int rowsCount() const;
    // Low-power first, filled by setTask.
    const QList<KaDoutTypeStateView *> &typeViews() const { return m_typeViews; }

public slots:
    void updateConfig(const QSharedPointer<TkMeas::KaModuleConfig> &cfg);
    void updateDoutState(QSharedPointer<TkMeas::KaDoutTypeState> chsState);
    // Both tables empty and hidden until the next configuration.
    void clearConfig();

private:
    KaDoutTypeStateView *m_lpRelayView;
    KaDoutTypeStateView *m_hpRelayView;
    QList<KaDoutTypeStateView *> m_typeViews;
};
