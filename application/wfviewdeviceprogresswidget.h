#pragma once

#include "application/kadeviceconnectionstatus.h"
#include "application/kadevicewfchdata.h"
#include "measurement/core/tkerror.h"
#include "measurement/module/kawfinfo.h"

#include <QDateTime>
#include <QSharedPointer>
#include <QWidget>

class KaDevicePollTask;
class QLabel;
class QProgressBar;

// A module's name and the progress of the frame it is reading. A read that
// ended without its frame (an error, the module gone, a failed stream)
// keeps the bar where it stopped and says that the frame was not received,
// with the reason in the tool tip, until the next read starts. A request the
// module refused got nothing: the bar is emptied and says so, and when the
// next request goes, until the module takes a request or a read starts.
class WfViewDeviceProgressWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WfViewDeviceProgressWidget(QWidget *parent = nullptr);

    void setDevice(KaDevicePollTask *task, const QString &moduleName);

    QLabel *nameLabel() const { return m_name; }
    QProgressBar *progressBar() const { return m_bar; }
    bool isFailed() const { return m_failed; }
    bool isRefused() const { return m_refused; }

    // The module refused the window's request with err; nextRequest is when
    // it is asked again (null: not by itself).
    void showRefusal(const TkError &err, const QDateTime &nextRequest);

    // Words of a frame: set channels of the mask times samples per channel,
    // held to what a progress bar can show.
    static int frameWords(const TkMeas::KaWfInfo &info);

private slots:
    void onWfRequested();
    void onWfReadStarted(QSharedPointer<TkMeas::KaWfInfo> wfInfo);
    void onWfReadProgress(QSharedPointer<TkMeas::KaWfInfo> wfInfo, uint done);
    void onWfReadFinish(QList<QSharedPointer<KaDeviceWfChData>> wfData);
    void onWfReadError(ushort wf_id, TkError err);
    void onStreamStopped();
    void onStreamError(TkError err);
    void onConnectionStatusChanged(KaDeviceConnectionStatus status);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showFailure(const QString &reason);
    void showStopped(const QString &reason, bool refused);
    void clearFailure();
    void retranslateBar();

    QLabel *m_name;
    QProgressBar *m_bar;
    bool m_hasName = false;
    bool m_reading = false;
    bool m_failed = false;
    bool m_refused = false;
    QString m_failure;
    QDateTime m_nextRequest;
};
