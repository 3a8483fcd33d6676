#pragma once

#include "application/spectrum/specfft.h"
#include "application/spectrum/specwindow.h"

#include <QVector>

// The analysis state of one channel kept from block to block: window, FFT
// plan, axes and scratch buffer, rebuilt only when the block length, the
// exact sample interval or the window changes. Lives in the processing
// thread, which alone creates and frees FFT plans.
class WfViewAdcChMathCtx
{
public:
    // The window of a channel until the first window choice.
    static constexpr int defaultWindowCode = 8;

    WfViewAdcChMathCtx() = default;
    ~WfViewAdcChMathCtx();
    WfViewAdcChMathCtx(const WfViewAdcChMathCtx &) = delete;
    WfViewAdcChMathCtx &operator=(const WfViewAdcChMathCtx &) = delete;

    // Brings the state in line with a block of N samples at interval dt (s).
    // False when no window or plan could be made for it; then nothing of the
    // failed attempt is kept, and the next block tries again.
    bool prepare(int N, double dt);
    // A new window of the code for the stored length; false when it or its
    // plan cannot be had (the state is then empty as after a failed prepare).
    bool setWindowCode(int code);

    bool isReady() const { return m_window && m_fft; }
    int windowCode() const { return m_windowCode; }
    const QVector<double> &timeAxis() const { return m_time; }
    const QVector<double> &frequencyAxis() const { return m_frequency; }
    SpecWindow *window() const { return m_window; }
    SpecFft *fft() const { return m_fft; }
    double *fftInput() const { return m_fftInput; }
    double *work() { return m_work.data(); }
    int binCount() const { return m_binCount; }
    double dt() const { return m_dt; }
    // A vector of binCount values that no earlier result still holds, for
    // the next result's spectrum: fill it, then share it with the result.
    // Fresh blocks of this size cost more in page faults than the transform
    // itself, so the ones results have let go are reused.
    QVector<double> &spectrumBuffer();

private:
    void release();
    bool build(int N);

    QVector<double> m_time; // ms from the first sample
    QVector<double> m_frequency; // Hz
    SpecWindow *m_window = nullptr;
    SpecFft *m_fft = nullptr;
    double *m_fftInput = nullptr;
    QVector<double> m_work;
    int m_binCount = 0;
    double m_dt = 0;
    int m_windowCode = defaultWindowCode;
    // Spectra handed out lately; one the results have let go is taken again.
    QVector<double> m_spectra[3];
    int m_nextSpectrum = 0;
};
