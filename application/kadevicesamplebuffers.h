#pragma once

#include <QVector>

// Sample buffers of frames that leave in shared records. A buffer comes back
// once every receiver has let its frame go, and is filled again: a running
// stream then allocates no samples per frame, in a thread whose buffers
// other threads free.
class KaDeviceSampleBuffers
{
public:
    // Keeps at most maxKept buffers that are out.
    explicit KaDeviceSampleBuffers(int maxKept);

    // A buffer of size samples that nothing else holds: a kept one that has
    // come back, else a new one. Its samples are those it held before.
    QVector<double> take(int size);
    // Keeps a copy of a buffer that leaves, for when it comes back; the
    // oldest kept is forgotten when there are more than maxKept.
    void keep(const QVector<double> &buffer);

    int keptCount() const { return m_kept.size(); }

private:
    QVector<QVector<double>> m_kept;
    int m_maxKept;
};
