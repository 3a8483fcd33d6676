#pragma once

// The stream tasks of the memory benches: started as the poll task starts
// them, their errors counted and printed, and stopped until their threads
// are gone.

#include "bench/processmemory.h"

#include "application/kadeviceopcstreamreceivetask.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "measurement/core/tkerror.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTextStream>

struct StreamTasks
{
    QList<QPointer<KaDeviceOpcStreamReceiveTask>> tasks;

    // A stream of the channels in mask from the peer at port, in frames of
    // frameMs; its errors counted in errors and printed to out.
    KaDeviceOpcStreamReceiveTask *start(quint16 port, uint mask, uint frameMs, QObject *context,
                                        int *errors, QTextStream *out)
    {
        auto *task = new KaDeviceOpcStreamReceiveTask(QStringLiteral("127.0.0.1"), mask, frameMs);
        task->setPort(port);
        QObject::connect(task, &KaDeviceOpcStreamReceiveTask::errorOccured, context,
                         [errors, out](TkError err) {
                             ++*errors;
                             *out << "stream error: " << err.text() << "\n";
                         });
        tasks.append(task);
        return task;
    }

    void launchAll()
    {
        for (const QPointer<KaDeviceOpcStreamReceiveTask> &t : qAsConst(tasks))
            HLBgTaskLauncher::instance()->launch(t, true);
    }

    // Stops every stream and waits, up to 20 s, until the launcher runs no
    // more threads than baseThreads.
    void stopAll(int baseThreads)
    {
        for (const QPointer<KaDeviceOpcStreamReceiveTask> &t : qAsConst(tasks)) {
            if (t)
                t->stopRequest();
        }
        QElapsedTimer wait;
        wait.start();
        while (HLBgTaskLauncher::instance()->threadCount() > baseThreads && wait.elapsed() < 20000)
            ProcessMemory::runFor(50, nullptr);
        tasks.clear();
    }
};
