#pragma once

#include "application/kadevicewfchdata.h"
#include "measurement/core/tkerror.h"
#include "measurement/module/kawfinfo.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>

#include <memory>

class KaDevicePollTask;

// Passes a worker's waveform signals on as its poll task's own, in the
// worker's thread as they come, until it is cut. The cut waits for a signal
// being passed on meanwhile, so that none runs on a poll task that has gone:
// the worker's connections hold the relay, never the task.
class KaDeviceWfRelay
{
public:
    explicit KaDeviceWfRelay(KaDevicePollTask *task);

    // A relay of source's started, progress and finish to task: direct, in
    // source's thread, for as long as source exists.
    template<class Source>
    static std::shared_ptr<KaDeviceWfRelay> create(Source *source, KaDevicePollTask *task);

    void started(const QSharedPointer<TkMeas::KaWfInfo> &info);
    void progress(const QSharedPointer<TkMeas::KaWfInfo> &info, uint done);
    void finished(const QList<QSharedPointer<KaDeviceWfChData>> &frame);
    void failed(ushort id, const TkError &err);
    // Nothing is passed on from now; returns once what was being passed on
    // has been. Never from inside a signal it passes on.
    void cut();

private:
    QMutex m_mutex;
    KaDevicePollTask *m_task;
};

template<class Source>
std::shared_ptr<KaDeviceWfRelay> KaDeviceWfRelay::create(Source *source, KaDevicePollTask *task)
{
    const auto relay = std::make_shared<KaDeviceWfRelay>(task);
    QObject::connect(
            source, &Source::wfReadStarted, source,
            [relay](const QSharedPointer<TkMeas::KaWfInfo> &info) { relay->started(info); },
            Qt::DirectConnection);
    QObject::connect(
            source, &Source::wfReadProgress, source,
            [relay](const QSharedPointer<TkMeas::KaWfInfo> &info, uint done) {
                relay->progress(info, done);
            },
            Qt::DirectConnection);
    QObject::connect(
            source, &Source::wfReadFinish, source,
            [relay](const QList<QSharedPointer<KaDeviceWfChData>> &frame) {
                relay->finished(frame);
            },
            Qt::DirectConnection);
    return relay;
}
