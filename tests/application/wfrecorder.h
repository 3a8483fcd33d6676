#pragma once

#include "application/kadevicetaskmetatypes.h"
#include "application/kadevicewfchdata.h"
#include "measurement/core/tkerror.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QSharedPointer>

// Collects, in the test's thread, what a waveform producer (waveform read
// task, stream task or poll task) emits from its worker thread. Every
// connection is queued, so the lists are touched by the test's thread only.
class WfRecorder : public QObject
{
public:
    using Frame = QList<QSharedPointer<KaDeviceWfChData>>;

    template<class Producer>
    void attach(Producer *producer)
    {
        KaDeviceTaskMetaTypes::registerAll();
        connect(producer, &Producer::wfReadStarted, this,
                [this](QSharedPointer<TkMeas::KaWfInfo> info) { started.append(info); });
        connect(producer, &Producer::wfReadProgress, this,
                [this](QSharedPointer<TkMeas::KaWfInfo> info, uint done) {
                    progressInfo.append(info);
                    progress.append(done);
                });
        connect(producer, &Producer::wfReadFinish, this,
                [this](Frame frame) { finished.append(frame); });
    }

    QList<QSharedPointer<TkMeas::KaWfInfo>> started;
    QList<QSharedPointer<TkMeas::KaWfInfo>> progressInfo;
    QList<uint> progress;
    QList<Frame> finished;
    QList<QPair<ushort, TkError>> errors;
};
