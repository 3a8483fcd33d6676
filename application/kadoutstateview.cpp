/*
 * Stacks two relay-output tables of one module view, the low-power one above the high-power one.
 * It passes configuration, state and clearing on to both. setTask binds each table to its relay
 * type and fills the list that the other methods iterate. Until setTask runs, updateConfig,
 * updateDoutState, clearConfig and rowsCount therefore find no tables.
 */
#include "application/kadoutstateview.h"

#include "application/kadevicepolltask.h"
#include "application/kadouttypestateview.h"

#include "measurement/config/kadoutchanneltype.h"

#include <QVBoxLayout>

using namespace TkMeas;

KaDoutStateView::KaDoutStateView(QWidget *parent)
    : HLBaseWidget(parent)
    , m_lpRelayView(new KaDoutTypeStateView(this))
    , m_hpRelayView(new KaDoutTypeStateView(this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KaDoutStateView"));
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_lpRelayView->setObjectName(QStringLiteral("lpRelayView"));
    m_hpRelayView->setObjectName(QStringLiteral("hpRelayView"));
    layout->addWidget(m_lpRelayView);
    layout->addWidget(m_hpRelayView);
}

void KaDoutStateView::setTask(KaDevicePollTask *task)
{
    m_lpRelayView->setTask(task, KaDoutChannelTypes::relayLP());
    m_typeViews.append(m_lpRelayView);
    m_hpRelayView->setTask(task, KaDoutChannelTypes::relayHP());
    m_typeViews.append(m_hpRelayView);
    // Every state block reaches both tables; each table ignores blocks of the other relay type.
    connect(task, &KaDevicePollTask::doutChsStateUpdate, this, &KaDoutStateView::updateDoutState);
}

void KaDoutStateView::setModuleName(const std::function<QString()> &moduleName)
{
    m_lpRelayView->setModuleName(moduleName);
    m_hpRelayView->setModuleName(moduleName);
}

int KaDoutStateView::rowsCount() const
{
    int rows = 0;
    for (const KaDoutTypeStateView *view : m_typeViews)
        rows += view->rowCount();
    return rows;
}

void KaDoutStateView::updateConfig(const QSharedPointer<KaModuleConfig> &cfg)
{
    for (KaDoutTypeStateView *view : qAsConst(m_typeViews)) {
        view->updateConfig(cfg);
        // A relay type with no enabled outputs hides its whole table, heading included.
        view->setVisible(view->rowCount() > 0);
    }
}

void KaDoutStateView::updateDoutState(QSharedPointer<KaDoutTypeState> chsState)
{
    for (KaDoutTypeStateView *view : qAsConst(m_typeViews))
        view->updateState(chsState);
}

void KaDoutStateView::clearConfig()
{
    for (KaDoutTypeStateView *view : qAsConst(m_typeViews)) {
        view->clearRows();
        // Hidden here; only the next updateConfig can show the table again, and only if it gets
        // rows.
        view->hide();
    }
}
