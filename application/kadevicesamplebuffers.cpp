#include "application/kadevicesamplebuffers.h"

KaDeviceSampleBuffers::KaDeviceSampleBuffers(int maxKept)
    : m_maxKept(qMax(0, maxKept))
{
    m_kept.reserve(m_maxKept);
}

QVector<double> KaDeviceSampleBuffers::take(int size)
{
    for (int i = 0; i < m_kept.size(); ++i) {
        // Detached: the frames that shared it are gone, in whichever thread.
        if (m_kept.at(i).isDetached() && m_kept.at(i).size() == size) {
            QVector<double> buffer = std::move(m_kept[i]);
            m_kept.remove(i);
            return buffer;
        }
    }
    // Exactly size: a resize would round the block up to a power of two.
    return QVector<double>(size);
}

void KaDeviceSampleBuffers::keep(const QVector<double> &buffer)
{
    if (m_maxKept == 0)
        return;
    if (m_kept.size() >= m_maxKept)
        m_kept.removeFirst();
    m_kept.append(buffer);
}
