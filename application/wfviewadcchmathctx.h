#pragma once

#include "application/wfviewadcshapecache.h"

#include <QSharedPointer>
#include <QVector>

// The analysis state of one channel kept from block to block: the shape of
// its blocks (window, FFT plan and axes, shared with the other channels of
// the same shape through the cache) and its spectrum buffers. The shape is
// changed only when the block length, the exact sample interval or the
// window changes. Lives in the processing thread, which alone creates and
// frees FFT plans.
class WfViewAdcChMathCtx
{
public:
    // The window of a channel until the first window choice.
    static constexpr int defaultWindowCode = 8;

    // Without a cache, a cache of its own.
    explicit WfViewAdcChMathCtx(QSharedPointer<WfViewAdcShapeCache> cache = {});
    WfViewAdcChMathCtx(const WfViewAdcChMathCtx &) = delete;
    WfViewAdcChMathCtx &operator=(const WfViewAdcChMathCtx &) = delete;

    // Brings the state in line with a block of N samples at interval dt (s).
    // False when no window or plan could be made for it; then nothing of the
    // failed attempt is kept, and the next block tries again.
    bool prepare(int N, double dt);
    // The window for the current shape; false when it or its plan cannot be
    // had (the state is then empty as after a failed prepare).
    bool setWindowCode(int code);

    bool isReady() const { return bool(m_shape); }
    int windowCode() const { return m_windowCode; }
    const QVector<double> &timeAxis() const;
    const QVector<double> &frequencyAxis() const;
    SpecWindow *window() const { return m_shape ? m_shape->window : nullptr; }
    SpecFft *fft() const { return m_shape ? m_shape->fft : nullptr; }
    double *fftInput() const { return spec_fft_input(fft()); }
    int binCount() const { return spec_fft_bin_count(fft()); }
    double dt() const { return m_shape ? m_shape->dt : 0.0; }
    // Room for the binCount powers of the block at hand, shared with the
    // other channels of the shape.
    double *powerBuffer() const { return m_shape ? m_shape->power.data() : nullptr; }
    // A vector of binCount values that no earlier result still holds, for
    // the next result's spectrum: fill it, then share it with the result.
    // Fresh blocks of this size cost more in page faults than the transform
    // itself, so the ones results have let go are reused.
    QVector<double> &spectrumBuffer();
    // The spare spectra, for counting what the state holds.
    static constexpr int spareSpectra = 3;
    // Spectra of more bins are not kept for reuse.
    static constexpr int maxSpareBins = 1 << 18;
    const QVector<double> &spareSpectrum(int i) const { return m_spectra[i]; }
    // Lets go of the spare spectra (a result keeps its own), for a channel
    // that may bring no block for long.
    void dropSpareSpectra();

private:
    QSharedPointer<WfViewAdcShapeCache> m_cache;
    QSharedPointer<WfViewAdcShape> m_shape;
    int m_windowCode = defaultWindowCode;
    // Spectra handed out lately; one the results have let go is taken again.
    QVector<double> m_spectra[spareSpectra];
    int m_nextSpectrum = 0;
};
