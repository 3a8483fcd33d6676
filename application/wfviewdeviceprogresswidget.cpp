#include "application/wfviewdeviceprogresswidget.h"

#include "application/kadevicepolltask.h"
#include "controls/plaintext.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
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
    // The module's name as it came from the network.
    m_name->setTextFormat(Qt::PlainText);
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
    connect(task, &KaDevicePollTask::wfManualRequested, this,
            &WfViewDeviceProgressWidget::onWfRequested);
    connect(task, &KaDevicePollTask::wfReadStarted, this,
            &WfViewDeviceProgressWidget::onWfReadStarted);
    connect(task, &KaDevicePollTask::wfReadProgress, this,
            &WfViewDeviceProgressWidget::onWfReadProgress);
    connect(task, &KaDevicePollTask::wfReadFinish, this,
            &WfViewDeviceProgressWidget::onWfReadFinish);
    connect(task, &KaDevicePollTask::wfReadError, this, &WfViewDeviceProgressWidget::onWfReadError);
    connect(task, &KaDevicePollTask::streamRecvStopped, this,
            &WfViewDeviceProgressWidget::onStreamStopped);
    connect(task, &KaDevicePollTask::connectionStatusChanged, this,
            &WfViewDeviceProgressWidget::onConnectionStatusChanged);
    connect(task, &KaDevicePollTask::streamReadError, this,
            &WfViewDeviceProgressWidget::onStreamError);
}

void WfViewDeviceProgressWidget::showRefusal(const TkError &err, const QDateTime &nextRequest)
{
    // Nothing of this request was read: the last frame's 100% would say
    // the opposite.
    m_reading = false;
    m_bar->setValue(m_bar->minimum());
    m_nextRequest = nextRequest;
    showStopped(err.text(), true);
}

void WfViewDeviceProgressWidget::onWfRequested()
{
    // Taken: the bar waits for the frame as after any request.
    if (m_refused)
        clearFailure();
}

void WfViewDeviceProgressWidget::onWfReadStarted(QSharedPointer<TkMeas::KaWfInfo> wfInfo)
{
    clearFailure();
    m_reading = true;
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
    m_reading = false;
}

void WfViewDeviceProgressWidget::onWfReadError(ushort, TkError err)
{
    m_reading = false;
    showFailure(err.text());
}

void WfViewDeviceProgressWidget::onStreamStopped()
{
    m_reading = false;
    clearFailure();
    m_bar->setValue(0);
}

void WfViewDeviceProgressWidget::onStreamError(TkError err)
{
    // A stream that fails mid-frame never finishes that frame.
    if (!m_reading)
        return;
    m_reading = false;
    showFailure(err.text());
}

void WfViewDeviceProgressWidget::onConnectionStatusChanged(KaDeviceConnectionStatus status)
{
    // A frame being read when the module goes is never finished.
    if (!m_reading || status.status == KaDeviceConnectionStatus::Connected)
        return;
    m_reading = false;
    showFailure(status.error.isSuccess() ? tr("The connection to the module was lost")
                                         : status.error.text());
}

void WfViewDeviceProgressWidget::showFailure(const QString &reason)
{
    showStopped(reason, false);
}

void WfViewDeviceProgressWidget::showStopped(const QString &reason, bool refused)
{
    m_failed = !refused;
    m_refused = refused;
    m_failure = reason;
    // The bar stays where the read stopped, in grey, and says that it ended
    // there, so that it does not seem to be still going. A range of nothing
    // would show a busy bar without its text.
    if (m_bar->maximum() <= m_bar->minimum())
        m_bar->setRange(0, 1);
    QPalette stopped = palette();
    stopped.setColor(QPalette::Highlight, stopped.color(QPalette::Disabled, QPalette::Highlight));
    m_bar->setPalette(stopped);
    retranslateBar();
}

void WfViewDeviceProgressWidget::clearFailure()
{
    m_failed = false;
    m_refused = false;
    m_failure.clear();
    m_nextRequest = QDateTime();
    // The colours of the widget again.
    m_bar->setPalette(QPalette());
    retranslateBar();
}

void WfViewDeviceProgressWidget::retranslateBar()
{
    const QString percent = QStringLiteral("%p%");
    QString tip;
    if (m_refused) {
        const QString next = m_nextRequest.toString(QStringLiteral("HH:mm:ss"));
        m_bar->setFormat(m_nextRequest.isValid() ? tr("Refused, next request at %1").arg(next)
                                                 : tr("Refused"));
        tip = m_failure.isEmpty()
                ? tr("The module refused the waveform request")
                : tr("The module refused the waveform request: %1").arg(m_failure);
    } else {
        m_bar->setFormat(m_failed ? tr("Not received (%1)").arg(percent) : percent);
        if (m_failed) {
            tip = m_failure.isEmpty() ? tr("The waveform was not received")
                                      : tr("The waveform was not received: %1").arg(m_failure);
        }
    }
    // The reason is an error's text, which may quote a name from outside.
    m_bar->setToolTip(PlainText::toolTip(tip));
}

void WfViewDeviceProgressWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    if (!m_hasName)
        m_name->setText(tr("Module"));
    retranslateBar();
}
