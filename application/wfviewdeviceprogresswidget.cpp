#include "application/wfviewdeviceprogresswidget.h"

#include "application/kadevicepolltask.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <climits>

WfViewDeviceProgressWidget::WfViewDeviceProgressWidget(QWidget *parent)
    : QWidget(parent)
    , m_name(new QLabel(this))
    , m_bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("WfViewDeviceProgressWidget"));
    resize(519, 25);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_name->setObjectName(QStringLiteral("moduleName"));
    m_name->setMinimumWidth(250);
    m_name->setText(tr("Module"));
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setValue(0);
    layout->addWidget(m_name);
    layout->addWidget(m_bar);
}

int WfViewDeviceProgressWidget::frameWords(const TkMeas::KaWfInfo &info)
{
    const qint64 words = qint64(qPopulationCount(info.chMask)) * qint64(info.samplesPerCh);
    return int(qMin<qint64>(words, INT_MAX));
}

void WfViewDeviceProgressWidget::setDevice(KaDevicePollTask *task, const QString &moduleName)
{
    m_name->setText(moduleName);
    m_hasName = true;
    m_bar->setValue(0);
    if (!task)
        return;
    connect(task, &KaDevicePollTask::wfReadStarted, this,
            &WfViewDeviceProgressWidget::onWfReadStarted);
    connect(task, &KaDevicePollTask::wfReadProgress, this,
            &WfViewDeviceProgressWidget::onWfReadProgress);
    connect(task, &KaDevicePollTask::wfReadFinish, this,
            &WfViewDeviceProgressWidget::onWfReadFinish);
    connect(task, &KaDevicePollTask::wfReadError, this, &WfViewDeviceProgressWidget::onWfReadError);
    connect(task, &KaDevicePollTask::streamRecvStopped, m_bar, [this] { m_bar->setValue(0); });
}

void WfViewDeviceProgressWidget::onWfReadStarted(QSharedPointer<TkMeas::KaWfInfo> wfInfo)
{
    m_bar->setValue(0);
    if (wfInfo)
        m_bar->setMaximum(frameWords(*wfInfo));
}

void WfViewDeviceProgressWidget::onWfReadProgress(QSharedPointer<TkMeas::KaWfInfo>, uint done)
{
    m_bar->setValue(int(qMin<uint>(done, uint(m_bar->maximum()))));
}

void WfViewDeviceProgressWidget::onWfReadFinish(QList<QSharedPointer<KaDeviceWfChData>>)
{
    // The bar keeps showing how far the last frame came.
}

void WfViewDeviceProgressWidget::onWfReadError(ushort, TkError) { }

void WfViewDeviceProgressWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && !m_hasName)
        m_name->setText(tr("Module"));
}
