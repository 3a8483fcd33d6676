#pragma once

// This process's memory as the memory benches print it: resident size with
// its anonymous and file parts, and what the allocator has handed out and
// keeps free.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>

#include <malloc.h>

struct ProcessMemory
{
    double rssMb = 0;
    // Of it, anonymous memory (the heap, stacks) and pages of files (code
    // run for the first time, libraries, fonts).
    double anonMb = 0;
    double fileMb = 0;
    double heapInUseMb = 0; // handed out by malloc, in arenas and mappings
    double heapFreeMb = 0; // free inside the arenas, still mapped

    // A line of /proc/self/status in MB, 0 when it is not there.
    static double statusMb(const QByteArray &key)
    {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.startsWith(key))
                return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
        return 0;
    }

    static ProcessMemory now()
    {
        const struct mallinfo2 mi = mallinfo2();
        ProcessMemory m;
        m.rssMb = statusMb("VmRSS:");
        m.anonMb = statusMb("RssAnon:");
        m.fileMb = statusMb("RssFile:");
        m.heapInUseMb = double(mi.uordblks + mi.hblkhd) / (1024.0 * 1024.0);
        m.heapFreeMb = double(mi.fordblks) / (1024.0 * 1024.0);
        return m;
    }

    QString text() const
    {
        return QStringLiteral("RSS %1 MB (anonymous %2, files %3; malloc: %4 MB in use, %5 MB "
                              "free in arenas)")
                .arg(rssMb, 0, 'f', 1)
                .arg(anonMb, 0, 'f', 1)
                .arg(fileMb, 0, 'f', 1)
                .arg(heapInUseMb, 0, 'f', 1)
                .arg(heapFreeMb, 0, 'f', 1);
    }

    // Runs the event loop for ms, bounded; keeps the highest RSS seen.
    static void runFor(int ms, double *peakRss)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
            if (peakRss)
                *peakRss = qMax(*peakRss, statusMb("VmRSS:"));
        }
    }
};
