#include "application/wfviewadcchprocctx.h"

#include "application/spectrum/spectrum.h"
#include "application/wfviewadcprocerrors.h"
#include "application/wfviewchannelinfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double twoPi = 6.283185307179586476925286766559;
// The figures of the fundamental and harmonics 2 to 7.
constexpr int harmonicsCount = 7;

bool usableRate(double hz)
{
    return std::isfinite(hz) && hz >= WfViewAdcProcErrors::minSampleRateHz
            && hz <= WfViewAdcProcErrors::maxSampleRateHz;
}

// The 0 dB level of the spectrum, in the channel's units: half of full scale
// (2^30 codes, where a full-scale sine peaks at 2^31), so a full-scale sine
// shows at +6.02 dB.
double dbReference(const TkMeas::KaWfChInfo *chInfo)
{
    if (!chInfo)
        return std::numeric_limits<double>::quiet_NaN();
    return std::fabs(chInfo->scale1 * 2147483648.0 * 0.5);
}

} // namespace

WfViewAdcChProcCtx::WfViewAdcChProcCtx(QSharedPointer<WfViewChannelInfo> channel,
                                       const QObject *task,
                                       QSharedPointer<WfViewAdcShapeCache> shapes)
    : m_channel(std::move(channel))
    , m_task(task)
    , m_channelIndex(m_channel ? m_channel->channelIndex() : -1)
    , m_math(QSharedPointer<WfViewAdcChMathCtx>::create(std::move(shapes)))
{ }

double WfViewAdcChProcCtx::sampleRate(const TkMeas::KaWfInfo *info)
{
    if (!info)
        return std::numeric_limits<double>::quiet_NaN();
    // The precise field equals the coarse one on firmware that has no
    // precise one; the coarse one stands in when the precise one is unusable.
    if (usableRate(info->freqPrecise))
        return info->freqPrecise;
    if (usableRate(info->freq))
        return info->freq;
    return std::isfinite(info->freqPrecise) ? info->freqPrecise : info->freq;
}

TkError WfViewAdcChProcCtx::check(const KaDeviceWfChData &block, double fs) const
{
    const int N = block.samples.size();
    if (N < 2)
        return WfViewAdcProcErrors::tooFewSamples(N);
    if (!usableRate(fs))
        return WfViewAdcProcErrors::sampleRateInvalid(fs);
    const double reference = dbReference(block.chInfo.data());
    if (!(std::isfinite(reference) && reference > 0.0))
        return WfViewAdcProcErrors::scaleInvalid(block.chInfo ? block.chInfo->scale1
                                                              : std::nan(""));
    // Samples that are not finite are found by the level pass.
    return TkError::success();
}

QSharedPointer<WfViewAdcChProcResult> WfViewAdcChProcCtx::process()
{
    auto result = QSharedPointer<WfViewAdcChProcResult>::create();
    if (!m_data)
        return result;
    const KaDeviceWfChData &block = *m_data;
    result->channel = m_channel;
    result->info = block.wfInfo;
    result->samples = block.samples;

    const double fs = sampleRate(block.wfInfo.data());
    result->error = check(block, fs);
    if (!result->error.isSuccess())
        return result;
    const int N = block.samples.size();
    const double dt = 1.0 / fs;
    WfViewAdcChMathCtx &math = *m_math;
    if (!math.prepare(N, dt)) {
        result->error = WfViewAdcProcErrors::analysisUnavailable(math.windowCode(), N);
        return result;
    }
    // The windowed block, its transform, and the levels from the transform:
    // one pass over the samples.
    const double *x = block.samples.constData();
    spec_window_apply_norm(x, math.window(), math.fftInput());
    // Powers, the squares of the peak amplitudes: the search and the
    // figures sum squares, and the dB pass takes them as they are.
    double *spectrum = math.powerBuffer();
    if (spec_fft_power_acdc(math.fft(), math.window(), spectrum, &result->dc, &result->ac)
        != SPEC_OK) {
        result->error = WfViewAdcProcErrors::analysisUnavailable(math.windowCode(), N);
        return result;
    }
    // Only a sample that is not finite (or sums beyond the range of a
    // double) leaves the DC level so.
    if (!std::isfinite(result->dc)
        && std::any_of(block.samples.cbegin(), block.samples.cend(),
                       [](double v) { return !std::isfinite(v); })) {
        result->error = WfViewAdcProcErrors::samplesNotFinite();
        return result;
    }
    result->sampleRate = fs;
    result->time = math.timeAxis();
    result->frequency = math.frequencyAxis();

    // Mark indexes come from the task that converted the block; one beyond
    // the block would read past the axes.
    int firstMark = -1;
    for (int m : block.marks) {
        if (m < 0 || m >= N)
            continue;
        if (firstMark < 0)
            firstMark = m;
        result->marksTime.append(result->time.at(m));
        result->marksValue.append(block.samples[m]);
    }

    // at(), not [], which would detach the shared axis.
    const double df = result->frequency.at(1);
    const int nbins = math.binCount();

    const SpecWindowStats *stats = spec_window_params(math.window());
    double f0 = 0;
    double power = 0;
    int search = spec_find_fundamental_power(spectrum, nbins, df, stats, -1, -1, &f0, &power);
    // A line within the DC lobe stronger than the lobe found is the
    // strongest line, and that lies too close to DC.
    double hidden = 0;
    if (search == SPEC_OK && spec_dc_lobe_excess(math.fft(), math.window(), &hidden) == SPEC_OK
        && hidden > power * stats->enbw)
        search = SPEC_PEAK_UNRESOLVED;
    result->fundamentalValid = search == SPEC_OK;
    if (search == SPEC_PEAK_UNRESOLVED) {
        result->fundamentalUnresolved = true;
        result->lowestFundamental = spec_fundamental_first_bin(stats) * df;
    }
    if (result->fundamentalValid) {
        result->fundamentalFrequency = f0;
        result->fundamentalAmplitude = std::sqrt(power);
        if (firstMark >= 0) {
            if (SpecGoertzel *g = spec_goertzel_create(N, dt, f0)) {
                spec_goertzel_feed(g, math.fftInput(), N);
                double phi = 0;
                spec_goertzel_result(g, SPEC_PHASE_COSINE, nullptr, &phi);
                spec_goertzel_free(g);
                // The phase runs on from the first sample to half a sample
                // before the first mark.
                const double t = dt * (firstMark - 0.5) * 1e9; // ns
                const double period = 1e9 / f0; // ns
                result->phase = spec_rad_to_deg(spec_phase_wrap(twoPi * t / period + phi));
                result->phaseValid = std::isfinite(result->phase);
            }
        }
        result->harmonicsValid
                = spec_harmonics_analyze_power(spectrum, nbins, df, stats, f0, harmonicsCount,
                                               SPEC_FIGURE_ALL, &result->harmonics)
                == SPEC_OK;
    }

    // Held by the math state alone until the result takes its share.
    QVector<double> &levels = math.spectrumBuffer();
    spec_power_to_db(spectrum, nbins, dbReference(block.chInfo.data()), levels.data());
    result->spectrum = levels;
    return result;
}
