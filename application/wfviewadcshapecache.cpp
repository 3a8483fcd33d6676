/*
 * Builds and reuses the analysis state for each block shape. shape() returns a live entry whose
 * length, interval and window code all match, and drops dead weak entries it passes on the way.
 * Otherwise it builds a new shape, which the cache holds only weakly.
 */
#include "application/wfviewadcshapecache.h"

WfViewAdcShape::~WfViewAdcShape()
{
    spec_fft_free(fft);
    spec_window_free(window);
}

QSharedPointer<WfViewAdcShape> WfViewAdcShapeCache::shape(int N, double dt, int windowCode)
{
    for (auto it = m_shapes.begin(); it != m_shapes.end();) {
        const QSharedPointer<WfViewAdcShape> s = it->toStrongRef();
        if (!s) {
            it = m_shapes.erase(it);
            continue;
        }
        // dt is compared exactly, so intervals that differ in the last bit get separate shapes.
        if (s->N == N && s->dt == dt && s->windowCode == windowCode)
            return s;
        ++it;
    }
    auto s = QSharedPointer<WfViewAdcShape>::create();
    s->N = N;
    s->dt = dt;
    s->windowCode = windowCode;
    s->window = spec_window_create(windowCode, 0, N);
    s->fft = spec_fft_create(N);
    // On failure the half-built shape goes with its last strong reference, and nothing is cached.
    if (!s->window || !s->fft)
        return {};
    s->time.resize(N);
    for (int i = 0; i < N; ++i)
        s->time[i] = i * 1000.0 * dt;
    const int bins = spec_fft_bin_count(s->fft);
    const double df = spec_fft_bin_width(s->fft, dt);
    s->frequency.resize(bins);
    for (int k = 0; k < bins; ++k)
        s->frequency[k] = k * df;
    s->power.resize(static_cast<size_t>(bins));
    m_shapes.append(s);
    return s;
}

int WfViewAdcShapeCache::shapesInUse() const
{
    int n = 0;
    for (const auto &w : m_shapes)
        n += w.toStrongRef() ? 1 : 0;
    return n;
}
