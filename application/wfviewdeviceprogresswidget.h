#pragma once

#include "application/kadevicewfchdata.h"
#include "measurement/core/tkerror.h"
#include "measurement/module/kawfinfo.h"

#include <QSharedPointer>
#include <QWidget>

class KaDevicePollTask;
class QLabel;
class QProgressBar;

// A module's name and the progress of the frame it is reading.
class WfViewDeviceProgressWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WfViewDeviceProgressWidget(QWidget *parent = nullptr);

    void setDevice(KaDevicePollTask *task, const QString &moduleName);

    QLabel *nameLabel() const { return m_name; }
    QProgressBar *progressBar() const { return m_bar; }

    // Words of a frame: set channels of the mask times samples per channel,
    // held to what a progress bar can show.
    static int frameWords(const TkMeas::KaWfInfo &info);

private slots:
    void onWfReadStarted(QSharedPointer<TkMeas::KaWfInfo> wfInfo);
    void onWfReadProgress(QSharedPointer<TkMeas::KaWfInfo> wfInfo, uint done);
    void onWfReadFinish(QList<QSharedPointer<KaDeviceWfChData>> wfData);
    void onWfReadError(ushort wf_id, TkError err);

protected:
    void changeEvent(QEvent *event) override;

private:
    QLabel *m_name;
    QProgressBar *m_bar;
    bool m_hasName = false;
};
