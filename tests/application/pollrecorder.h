/*
 * Records a KaDevicePollTask's signals for tests. The constructor starts the clock, hands the task
 * to attach(), then connects each signal to a lambda that keeps the payload in a matching public
 * list where tests need it and calls log(). log() appends the line text and its elapsed
 * milliseconds at the same index of lines and lineTimes. Tests read those lists directly, use
 * count() for exact lines, or lastStatus() for the latest status code.
 */
#pragma once

#include "tests/application/wfrecorder.h"

#include "application/kadevicepolltask.h"
#include "measurement/config/kadoutchanneltype.h"

#include <QElapsedTimer>
#include <QStringList>

// Everything a poll task emits, in the test's thread (queued connections),
// with one line per signal in the order they came and when each came.
class PollRecorder : public WfRecorder
{
public:
    explicit PollRecorder(KaDevicePollTask *task)
    {
        // Started first, so every time recorded here is measured from the recorder's construction.
        clock.start();
        attach(task);
        using T = KaDevicePollTask;
        connect(task, &T::connectionStatusChanged, this, [this](KaDeviceConnectionStatus s) {
            statuses.append(s);
            log(QStringLiteral("status %1").arg(s.status));
        });
        connect(task, &T::deviceUpdated, this, [this](QSharedPointer<TkMeas::KaModule> m) {
            devices.append(m);
            log(QStringLiteral("device"));
        });
        connect(task, &T::configUpdated, this, [this](QSharedPointer<TkMeas::KaModuleConfig> c) {
            configs.append(c);
            log(QStringLiteral("config"));
        });
        connect(task, &T::moduleClockIdUpdated, this,
                [this](QSharedPointer<TkMeas::KaTimeClockId> id) {
                    clockIds.append(id);
                    log(QStringLiteral("clock"));
                });
        connect(task, &T::moduleStateUpdated, this,
                [this](QSharedPointer<TkMeas::KaModuleState> s) {
                    states.append(s);
                    // Shares the clock with lineTimes and stays index-aligned with states.
                    stateTimes.append(clock.elapsed());
                    log(QStringLiteral("state"));
                });
        connect(task, &T::moduleDiagnosticUpdated, this,
                [this](QSharedPointer<TkMeas::KaModuleDiagnostic>) {
                    // Only counted; the payload is dropped.
                    ++diagnostics;
                    log(QStringLiteral("diagnostic"));
                });
        connect(task, &T::acqChStateUpdated, this,
                [this](QSharedPointer<TkMeas::KaAcqChannelState> s) {
                    // Channel and relay states are only logged, with the channel number or relay
                    // type id in the line.
                    log(QStringLiteral("channel %1").arg(s->channel));
                });
        connect(task, &T::doutChsStateUpdate, this,
                [this](QSharedPointer<TkMeas::KaDoutTypeState> s) {
                    log(QStringLiteral("relays %1").arg(s->relayType->id()));
                });
        connect(task, &T::wfManualRequested, this, [this](ushort id) {
            manualIds.append(id);
            log(QStringLiteral("manual %1").arg(id));
        });
        connect(task, &T::wfReadError, this, [this](ushort id, TkError err) {
            errors.append({id, err});
            log(QStringLiteral("wf error %1").arg(id));
        });
        connect(task, &T::streamReadError, this, [this](TkError err) {
            streamErrors.append(err);
            log(QStringLiteral("stream error"));
        });
        connect(task, &T::streamRecvStarted, this,
                [this] { log(QStringLiteral("stream started")); });
        connect(task, &T::streamRecvStopped, this,
                [this] { log(QStringLiteral("stream stopped")); });
    }

    // Matches whole lines exactly, so "channel 2" must be asked for with its number.
    int count(const QString &line) const { return lines.count(line); }
    // -1 while no status has come yet.
    int lastStatus() const { return statuses.isEmpty() ? -1 : statuses.last().status; }

    QElapsedTimer clock;
    QStringList lines;
    QList<qint64> lineTimes;
    QList<KaDeviceConnectionStatus> statuses;
    QList<QSharedPointer<TkMeas::KaModule>> devices;
    QList<QSharedPointer<TkMeas::KaModuleConfig>> configs;
    QList<QSharedPointer<TkMeas::KaTimeClockId>> clockIds;
    QList<QSharedPointer<TkMeas::KaModuleState>> states;
    QList<qint64> stateTimes;
    int diagnostics = 0;
    QList<ushort> manualIds;
    QList<TkError> streamErrors;

private:
    void log(const QString &line)
    {
        lines.append(line);
        // Appended together with the line, so lines[i] arrived lineTimes[i] ms after construction.
        lineTimes.append(clock.elapsed());
    }
};
