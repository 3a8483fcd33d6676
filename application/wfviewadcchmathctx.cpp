#include "application/wfviewadcchmathctx.h"

namespace {

const QVector<double> &noAxis()
{
    static const QVector<double> none;
    return none;
}

} // namespace

WfViewAdcChMathCtx::WfViewAdcChMathCtx(QSharedPointer<WfViewAdcShapeCache> cache)
    : m_cache(cache ? std::move(cache) : QSharedPointer<WfViewAdcShapeCache>::create())
{ }

const QVector<double> &WfViewAdcChMathCtx::timeAxis() const
{
    return m_shape ? m_shape->time : noAxis();
}

const QVector<double> &WfViewAdcChMathCtx::frequencyAxis() const
{
    return m_shape ? m_shape->frequency : noAxis();
}

bool WfViewAdcChMathCtx::prepare(int N, double dt)
{
    if (m_shape && N == m_shape->N && dt == m_shape->dt)
        return true;
    // A failed shape is never kept: a half-built state would be taken as
    // ready by the next block of the same shape.
    m_shape = m_cache->shape(N, dt, m_windowCode);
    // Spectra of another length would only wait to be replaced.
    const int bins = binCount();
    for (QVector<double> &spare : m_spectra) {
        if (spare.size() != bins)
            spare = QVector<double>();
    }
    return bool(m_shape);
}

QVector<double> &WfViewAdcChMathCtx::spectrumBuffer()
{
    const int bins = binCount();
    // A spare of a long block would stay beside the one on show for the sake
    // of page faults that cost little next to its transform: such a block
    // gets a spectrum of its own, and only the last one is held here.
    if (bins > maxSpareBins) {
        dropSpareSpectra();
        m_spectra[0] = QVector<double>(bins);
        return m_spectra[0];
    }
    for (QVector<double> &spare : m_spectra) {
        // Held here alone: no result shares it any more.
        if (spare.size() == bins && spare.isDetached())
            return spare;
    }
    QVector<double> &slot = m_spectra[m_nextSpectrum];
    m_nextSpectrum = (m_nextSpectrum + 1) % spareSpectra;
    slot = QVector<double>(bins);
    return slot;
}

void WfViewAdcChMathCtx::dropSpareSpectra()
{
    for (QVector<double> &spare : m_spectra)
        spare = QVector<double>();
}

bool WfViewAdcChMathCtx::setWindowCode(int code)
{
    if (code == m_windowCode)
        return true;
    m_windowCode = code;
    if (!m_shape)
        return true;
    m_shape = m_cache->shape(m_shape->N, m_shape->dt, code);
    return bool(m_shape);
}
