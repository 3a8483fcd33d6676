/*
 * Keeps keys and values and works out the finite minimum and maximum of each 64-value block once,
 * so that valueSpan reads whole blocks from those tables and scans only the partial blocks at
 * either end.
 */
#include "application/qsimpleplotseries.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Values a block of the envelope spans; a pixel column of a long frame is
// mostly whole blocks.
constexpr int blockSize = 64;
constexpr double inf = std::numeric_limits<double>::infinity();

} // namespace

QSimplePlotSeries::QSimplePlotSeries(const QVector<double> &keys, const QVector<double> &values)
{
    if (keys.size() != values.size())
        return;
    m_keys = keys;
    m_values = values;
    const int n = values.size();
    // Rounds up: 130 values make 3 blocks, the last holding 2.
    const int blocks = (n + blockSize - 1) / blockSize;
    m_blockMin = QVector<double>(blocks);
    m_blockMax = QVector<double>(blocks);
    const double *v = values.constData();
    double *mins = m_blockMin.data();
    double *maxs = m_blockMax.data();
    for (int b = 0; b < blocks; ++b) {
        const int from = b * blockSize;
        const int to = std::min(n, from + blockSize);
        // A NaN never wins a comparison; an infinity does, and sends the
        // block through the slow pass.
        double lo = inf, hi = -inf;
        for (int i = from; i < to; ++i) {
            lo = v[i] < lo ? v[i] : lo;
            hi = v[i] > hi ? v[i] : hi;
        }
        // A block of only NaNs also ends here with lo = inf and hi = -inf, which the slow pass
        // keeps, so its span is not found.
        if (std::isinf(lo) || std::isinf(hi)) {
            lo = inf;
            hi = -inf;
            for (int i = from; i < to; ++i) {
                if (std::isfinite(v[i])) {
                    lo = std::min(lo, v[i]);
                    hi = std::max(hi, v[i]);
                }
            }
        }
        mins[b] = lo;
        maxs[b] = hi;
    }
}

QSimplePlotSeries::Span QSimplePlotSeries::valueSpan(int from, int to) const
{
    Span span{inf, -inf};
    // Clamping lets callers pass bounds beyond the series.
    from = std::max(0, from);
    to = std::min(size(), to);
    const double *v = m_values.constData();
    const auto scan = [&span, v](int a, int z) {
        for (int i = a; i < z; ++i) {
            if (std::isfinite(v[i])) {
                span.min = std::min(span.min, v[i]);
                span.max = std::max(span.max, v[i]);
            }
        }
    };
    // firstBlock rounds up and endBlock rounds down. For [10, 200): scan 10 to 64, blocks 1 and 2
    // from the tables, scan 192 to 200. For [10, 100) no whole block fits, so the range is scanned
    // directly.
    const int firstBlock = (from + blockSize - 1) / blockSize;
    const int endBlock = to / blockSize;
    if (firstBlock >= endBlock) {
        scan(from, to);
        return span;
    }
    scan(from, firstBlock * blockSize);
    for (int b = firstBlock; b < endBlock; ++b) {
        span.min = std::min(span.min, m_blockMin.at(b));
        span.max = std::max(span.max, m_blockMax.at(b));
    }
    scan(endBlock * blockSize, to);
    return span;
}
