#include "application/wfviewadcchmathctx.h"

WfViewAdcChMathCtx::~WfViewAdcChMathCtx()
{
    release();
}

void WfViewAdcChMathCtx::release()
{
    spec_fft_free(m_fft);
    spec_window_free(m_window);
    m_fft = nullptr;
    m_window = nullptr;
    m_fftInput = nullptr;
}

bool WfViewAdcChMathCtx::build(int N)
{
    m_window = spec_window_create(m_windowCode, 0, N);
    m_fft = spec_fft_create(N);
    if (!m_window || !m_fft) {
        // A failed plan is never kept: a half-built state would be taken
        // as ready by the next block of the same shape.
        release();
        return false;
    }
    m_fftInput = spec_fft_input(m_fft);
    return true;
}

bool WfViewAdcChMathCtx::prepare(int N, double dt)
{
    if (isReady() && N == m_time.size() && dt == m_dt)
        return true;
    release();
    m_time.clear();
    m_frequency.clear();
    m_work.clear();
    m_binCount = 0;
    m_dt = dt;
    if (!build(N))
        return false;
    // New vectors, never resized in place: earlier results share the old ones.
    QVector<double> time(N);
    for (int i = 0; i < N; ++i)
        time[i] = i * 1000.0 * dt;
    m_binCount = spec_fft_bin_count(m_fft);
    const double df = spec_fft_bin_width(m_fft, dt);
    QVector<double> frequency(m_binCount);
    for (int k = 0; k < m_binCount; ++k)
        frequency[k] = k * df;
    m_time = time;
    m_frequency = frequency;
    m_work = QVector<double>(N);
    return true;
}

QVector<double> &WfViewAdcChMathCtx::spectrumBuffer()
{
    for (QVector<double> &spare : m_spectra) {
        // Held here alone: no result shares it any more.
        if (spare.size() == m_binCount && spare.isDetached())
            return spare;
    }
    QVector<double> &slot = m_spectra[m_nextSpectrum];
    m_nextSpectrum = (m_nextSpectrum + 1) % 3;
    slot = QVector<double>(m_binCount);
    return slot;
}

bool WfViewAdcChMathCtx::setWindowCode(int code)
{
    if (code == m_windowCode)
        return true;
    m_windowCode = code;
    release();
    if (m_time.isEmpty())
        return true;
    if (build(m_time.size()))
        return true;
    // Axes without a window would pass the next prepare's check of the shape
    // but not of readiness; clear them so the state reads as empty.
    m_time.clear();
    m_frequency.clear();
    m_work.clear();
    m_binCount = 0;
    return false;
}
