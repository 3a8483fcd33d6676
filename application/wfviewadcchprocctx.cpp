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

// What the figures of a fundamental are held to: a hundredth of a bin, 0.2 %
// of its amplitude, half a degree of its phase. The fit's own errors, less
// what the block's noise explains of them, must stay within a third of each
// (the noise's part is what every measurement of the block carries).
constexpr double binTolerance = 0.01;
constexpr double amplitudeTolerance = 0.002;
constexpr double phaseTolerance = 0.5 * twoPi / 360.0;
constexpr double errorMargin = 3.0;
// A line is a fundamental when its lobe holds at least ten times what the
// rest of the block puts into as many bins: the strongest lobe of noise alone
// holds a few times that.
constexpr double noiseMargin = 10.0;
// The highest bin a fundamental is measured at lies a bin below half the
// block, as the lowest lies past the DC lobe, and lines half a bin off it
// with it: closer, the tone and its mirror image merge.
constexpr double nyquistBins = 1.0;
// Other lines that may put more than this share of the tone's amplitude into
// its fit's bins are taken out of them: a tenth of what its amplitude is
// held to.
constexpr double separateShare = amplitudeTolerance / 10.0;

// The share of what the fit left in its bins that the block's own noise (a
// variance per sample) does not explain.
double unexplained(const SpecTone &tone, double noiseVariance)
{
    if (!(tone.residualVariance > 0.0))
        return 0.0;
    return std::max(0.0, 1.0 - noiseVariance / tone.residualVariance);
}

// Where a line too close to DC lies, in bins: fitted with DC from an
// estimate, and 0 (not known) where no fit places it below the first bin.
// The fit is the line the levels take out; from a start past a bin the fit
// of a line a fifth of a bin from DC may not settle, and half as far out
// it does.
double nearDcLine(const WfViewAdcChMathCtx &math, double estimate, double firstBin,
                  WfViewAdcLevels::Line &levelsLine)
{
    SpecTone line{};
    levelsLine.fitted
            = spec_tone_fit_with_dc(math.fft(), math.window(), estimate, &line, nullptr) == SPEC_OK
            || spec_tone_fit_with_dc(math.fft(), math.window(), estimate / 2, &line, nullptr)
                    == SPEC_OK;
    if (!levelsLine.fitted)
        return 0;
    levelsLine.tone = line;
    levelsLine.amplitude = line.amplitude;
    return line.bin > 0 && line.bin + 0.5 < firstBin ? line.bin : 0;
}

// The harmonic figures of a fitted fundamental, what its leakage leaves of
// them in doubt (unresolved, the figures it leaves so), and the noise per
// bin without that leakage (restPerBin, the rest of the block spread over
// its bins, where the figures cannot be had).
struct LineFigures
{
    SpecHarmonicsResult harmonics{};
    SpecToneLeakage leakage{};
    SpecModelCheck model{};
    int unresolved = 0;
    // The figures that further lines, which the model check found, would
    // move by more than they are held to, and where those lines lie.
    int furtherFigures = 0;
    double noisePerBin = 0;
    bool valid = false;
};

// A share e of a measured power that is not the figure's own moves the
// figure by 10 log10(1 / (1 - e)) dB: 0.4 dB of the 0.5 dB (0.08 of the 0.1
// bit), as the leakage is allowed.
const double powerBudget = 1.0 - std::pow(10.0, -0.04);
const double bitBudget = 1.0 - std::pow(10.0, -0.08 * 6.02 / 10.0);
const double amplitudeBudget = 1.0 - std::pow(10.0, -0.4 / 20.0);
// A further line the check finds but cannot read as a line (too close to
// the tone, to DC or to a harmonic for a fit beside them) may have put
// most of itself into the fits next to it: what its residual shows is
// taken as a tenth of it at least.
constexpr double unreadShare = 10.0;
// A further line read as a line this close to the tone leaves part of
// itself in the tone's fit.
constexpr double readableDistance = 2.0;

// Further lines counted where the figures' definitions put them (noise for
// SNR and SINAD, spurs for SFDR), and the figures they leave in doubt. A
// place whose further power is far below every power it could join moves
// no figure and is left as it was.
int countFurtherLines(SpecModelCheck &model, SpecHarmonicsResult &harmonics, double &spurDoubt)
{
    const double negligible = 1e-3
            * std::min(harmonics.noisePower,
                       harmonics.harmonicsPower > 0 ? harmonics.harmonicsPower
                                                    : harmonics.noisePower);
    auto drop = [&model, negligible](double &power, int place) {
        if (!(power > negligible)) {
            power = 0;
            model.places &= ~place;
        }
    };
    drop(model.nearFundamental, SPEC_MODEL_NEAR_FUNDAMENTAL);
    drop(model.dcLobe, SPEC_MODEL_DC_LOBE);
    drop(model.nearHarmonics, SPEC_MODEL_NEAR_HARMONIC);
    drop(model.nyquistDoubt, SPEC_MODEL_NEAR_NYQUIST);
    if (!(model.places & SPEC_MODEL_NEAR_NYQUIST))
        model.nearNyquist = 0;
    if (!(model.places & SPEC_MODEL_NEAR_FUNDAMENTAL))
        model.lineAmplitude = 0;
    if (!model.places)
        return 0;
    const double unread = [&model] {
        double power = model.dcLobe + model.nearHarmonics;
        if (!(model.lineAmplitude > 0 && model.lineDistance >= readableDistance))
            power += model.nearFundamental;
        return unreadShare * power;
    }();
    // A line read in the fundamental's range counts by its own shape where
    // the tone's fit took in part of it, with what its fit may be off by.
    double readDoubt = 0;
    if (model.lineAmplitude > 0 && model.lineInRange > model.nearFundamental) {
        readDoubt = model.lineInRange * model.lineDoubt * (2.0 + model.lineDoubt);
        model.nearFundamental = model.lineInRange;
    }
    harmonics.noisePower += model.nearFundamental + model.dcLobe + model.nearHarmonics;
    harmonics.harmonicsPower = std::max(0.0, harmonics.harmonicsPower - model.nearHarmonics);
    // A line next to Nyquist is in the noise bins already, mixed with its
    // image.
    const double spread = SPEC_FIT_ERROR_MARGIN * model.spread + model.nyquistDoubt + readDoubt;
    const double largest = std::max(harmonics.harmonicsPeak, harmonics.noisePeak);
    if (model.lineAmplitude > 0 && model.lineAmplitude > harmonics.noisePeak) {
        harmonics.noisePeak = model.lineAmplitude;
        if (model.lineAmplitude >= largest * (1.0 - amplitudeBudget))
            spurDoubt = std::max(spurDoubt, model.lineDoubt);
    }
    int figures = 0;
    const double n = harmonics.noisePower;
    const double h = harmonics.harmonicsPower;
    const double harmonicDoubt = model.nearHarmonics > 0 ? unread : 0.0;
    if (!(spread + unread <= powerBudget * n))
        figures |= SPEC_FIGURE_SNR;
    if (!(harmonicDoubt <= powerBudget * h))
        figures |= SPEC_FIGURE_THD;
    if (!(spread + unread <= powerBudget * (n + h)))
        figures |= SPEC_FIGURE_SINAD;
    if (!(spread + unread <= bitBudget * (n + h)))
        figures |= SPEC_FIGURE_ENOB;
    const double spur = std::max(harmonics.harmonicsPeak, harmonics.noisePeak);
    if (!(std::sqrt(unread) < spur * amplitudeBudget))
        figures |= SPEC_FIGURE_SFDR;
    // A line read there, its peak mixed with its image, may be the largest
    // spur.
    if (model.nearNyquist > 0 && !(model.nyquistShare < amplitudeBudget)
        && !(std::sqrt(2.0 * model.nearNyquist) < spur * (1.0 - amplitudeBudget)))
        figures |= SPEC_FIGURE_SFDR;
    return figures;
}

LineFigures figuresOf(const WfViewAdcChMathCtx &math, const double *spectrum, double df,
                      const SpecTone &tone, double restPerBin)
{
    const SpecWindowStats *stats = spec_window_params(math.window());
    const double amplitude2 = tone.amplitude * tone.amplitude;
    LineFigures out;
    SpecHarmonicRanges *ranges = spec_harmonic_ranges_create(
            math.binCount(), df, stats, tone.bin * df, harmonicsCount, SPEC_FIGURE_ALL);
    SpecHarmonicsResult &harmonics = out.harmonics;
    SpecToneLeakage &leakage = out.leakage;
    // The doubts the leakage works out bin by bin only decide which figures
    // are shown: bounded first, and worked out only where the bounds leave
    // that undecided.
    SpecToneLeakage upper{};
    bool figures = ranges && spec_harmonics_compute_power(ranges, spectrum, &harmonics) == SPEC_OK
            && spec_harmonics_set_fundamental(&harmonics, amplitude2, SPEC_FIGURE_ALL) == SPEC_OK
            && spec_tone_leakage_bounds(ranges, math.fft(), math.window(), &tone, spectrum,
                                        &harmonics, &leakage, &upper, &out.model)
                    == SPEC_OK;
    const SpecHarmonicsResult measured = harmonics;
    // What the harmonics lost to the fundamental's range (a low fundamental's
    // harmonics lie closer than their lobes are wide) is theirs all the same.
    if (figures && leakage.harmonicsLost > 0) {
        harmonics.harmonicsPower += leakage.harmonicsLost;
        spec_harmonics_set_fundamental(&harmonics, amplitude2, SPEC_FIGURE_ALL);
    }
    // The noise per bin without the line's own leakage, for what its fit
    // left; without ranges, the rest of the block stands for it.
    out.noisePerBin = restPerBin;
    if (figures && leakage.noiseBins > 0) {
        out.noisePerBin
                = std::max(0.0, harmonics.noisePower - leakage.noise - leakage.harmonicsNoise)
                * stats->enbw / leakage.noiseBins;
    }
    // SFDR of lines, not of their highest bins: the fundamental as fitted,
    // the largest spur as the line it is where it stands above the noise
    // as the fundamental must.
    if (figures) {
        double spurDoubt = 0;
        figures = spec_spur_lines(ranges, math.fft(), math.window(), spectrum, &tone,
                                  noiseMargin * out.noisePerBin, &harmonics, &spurDoubt)
                == SPEC_OK;
        // What the claimed bins hold past the model is another line's.
        // What the claimed bins hold past the model is another line's: the
        // check's noise is the noise bins' as measured (less the lines'
        // leakage at its bound it would be too low where the bound is loose,
        // and find lines in what is the leakage's doubt).
        out.furtherFigures = figures ? countFurtherLines(out.model, harmonics, spurDoubt) : 0;
        leakage.spurDoubt += spurDoubt;
        upper.spurDoubt += spurDoubt;
        harmonics.fundamentalPeak = tone.amplitude;
        spec_harmonics_set_fundamental(&harmonics, amplitude2, SPEC_FIGURE_ALL);
        out.unresolved = spec_figures_unresolved(&harmonics, &leakage, SPEC_FIGURE_ALL);
        if (out.unresolved != spec_figures_unresolved(&harmonics, &upper, SPEC_FIGURE_ALL)) {
            SpecToneLeakage exact{};
            spec_tone_leakage(ranges, math.fft(), math.window(), &tone, spectrum, &measured,
                              &exact);
            exact.spurDoubt += spurDoubt;
            out.unresolved = spec_figures_unresolved(&harmonics, &exact, SPEC_FIGURE_ALL);
            leakage = exact;
        }
    }
    spec_harmonic_ranges_free(ranges);
    out.valid = figures;
    return out;
}

} // namespace

void WfViewAdcChProcCtx::analyseLine(const WfViewAdcChMathCtx &math, const double *spectrum, int N,
                                     double df, int firstMark, WfViewAdcChProcResult &result,
                                     WfViewAdcLevels::Line &levelsLine)
{
    using Line = WfViewAdcChProcResult::Line;
    const int nbins = math.binCount();
    const SpecWindowStats *stats = spec_window_params(math.window());
    double centroid = 0;
    double lobePower = 0;
    if (spec_find_line_power(spectrum, nbins, stats, &centroid, &lobePower) != SPEC_OK)
        return;
    const double firstBin = spec_tone_first_bin(stats);
    const double lastBin = N / 2.0 - nyquistBins;
    const long long lobeWidth = 2LL * (stats->lobeBins / 2 + 1) + 1;
    result.lowestFundamental = firstBin * df;
    result.highestFundamental = lastBin * df;

    SpecTone tone{};
    const bool fitted = spec_tone_fit(math.fft(), math.window(), centroid, &tone) == SPEC_OK;
    const double bin = fitted ? tone.bin : centroid;
    const double amplitude2 = fitted ? tone.amplitude * tone.amplitude : lobePower / stats->enbw;
    result.lineFrequency = bin * df;
    levelsLine.tone = tone;
    levelsLine.fitted = fitted;
    levelsLine.amplitude = std::sqrt(amplitude2);

    // The block's power beside the line's (2 ac^2 is the power of all lines
    // past DC), spread over its bins, against the line's lobe.
    const double rest = std::max(0.0, 2.0 * result.ac * result.ac - amplitude2);
    const double restPerBin = rest * stats->enbw / std::max(1, nbins - 1);
    // A line within the DC lobe stronger than the one found, and standing
    // above the noise there, is the strongest line, and that lies too close
    // to DC.
    double hidden = 0;
    double hiddenBin = 0;
    const double dcLobeBins = stats->lobeBins / 2 + 1;
    if (spec_tone_dc_lobe_line(math.fft(), math.window(), fitted ? &tone : nullptr, &hidden,
                               &hiddenBin)
                == SPEC_OK
        && hidden > amplitude2 * stats->enbw && hidden > noiseMargin * restPerBin * dcLobeBins) {
        result.line = Line::NearDc;
        result.lineFrequency = nearDcLine(math, hiddenBin, firstBin, levelsLine) * df;
        return;
    }
    if (!(amplitude2 * stats->enbw > noiseMargin * restPerBin * double(lobeWidth))) {
        result.line = Line::BelowNoise;
        return;
    }
    if (!(bin + 0.5 >= firstBin)) {
        result.line = Line::NearDc;
        result.lineFrequency = nearDcLine(math, bin, firstBin, levelsLine) * df;
        return;
    }
    if (!(bin - 0.5 <= lastBin)) {
        result.line = Line::NearNyquist;
        return;
    }
    if (!fitted) {
        result.line = Line::Crowded;
        return;
    }

    // A fit whose residual the noise does not explain shares its bins with
    // other lines, as does one next to lines strong enough to move it
    // unseen; those it can tell apart are taken out of its bins and the tone
    // fitted again.
    const int blockN = N;
    auto crowded
            = [blockN, stats](const SpecTone &fit, const LineFigures &figures, double &crowding) {
                  // White noise of variance s^2 per sample puts 4 s^2 enbw / N into a
                  // bin.
                  const double noiseVariance = figures.noisePerBin * blockN / (4.0 * stats->enbw);
                  crowding = std::sqrt(unexplained(fit, noiseVariance));
                  return errorMargin * fit.binError * crowding > binTolerance
                          || errorMargin * fit.amplitudeError * crowding > amplitudeTolerance;
              };
    LineFigures figures = figuresOf(math, spectrum, df, tone, restPerBin);
    double crowding = 0;
    const bool fitCrowded = crowded(tone, figures, crowding);
    const double lineFloor = noiseMargin * figures.noisePerBin;
    double reach = 0;
    if (fitCrowded
        || (spec_tone_crowding(spectrum, nbins, math.window(), &tone, lineFloor, &reach) == SPEC_OK
            && reach > separateShare)) {
        SpecTone separated{};
        int lines = 0;
        bool adopted = false;
        if (spec_tone_separate(math.fft(), math.window(), &tone, lineFloor, &separated, &lines)
                    == SPEC_OK
            && lines > 0 && separated.bin + 0.5 >= firstBin && separated.bin - 0.5 <= lastBin) {
            LineFigures again = figuresOf(math, spectrum, df, separated, restPerBin);
            double separatedCrowding = 0;
            if (!crowded(separated, again, separatedCrowding)) {
                tone = separated;
                figures = again;
                crowding = separatedCrowding;
                result.lineFrequency = tone.bin * df;
                adopted = true;
            }
        }
        if (fitCrowded && !adopted) {
            result.line = Line::Crowded;
            return;
        }
    }
    const double f0 = tone.bin * df;
    result.line = Line::Measured;
    if (figures.valid)
        levelsLine.noisePerBin = figures.noisePerBin;
    result.fundamentalValid = true;
    result.fundamentalFrequency = f0;
    result.fundamentalAmplitude = tone.amplitude;
    if (firstMark >= 0) {
        // The phase runs on from the first sample to half a sample before
        // the first mark.
        const double turns = (firstMark - 0.5) / N; // of a bin's cycle
        const double phase = tone.phase + twoPi * tone.bin * turns;
        result.phase = spec_rad_to_deg(spec_phase_wrap(phase));
        const double t = twoPi * turns;
        const double error = std::sqrt(std::max(0.0,
                                                tone.phaseError * tone.phaseError
                                                        + t * t * tone.binError * tone.binError
                                                        + 2.0 * t * tone.binPhaseCovariance));
        result.phaseUnresolved = errorMargin * error * crowding > phaseTolerance;
        result.phaseValid = std::isfinite(result.phase) && !result.phaseUnresolved;
    }
    if (figures.valid) {
        const SpecToneLeakage &leakage = figures.leakage;
        result.harmonicsValid = true;
        result.harmonics = figures.harmonics;
        result.furtherFigures = figures.furtherFigures & ~figures.unresolved;
        result.leakageFigures = figures.unresolved | figures.furtherFigures;
        result.furtherLines = figures.model.places;
        result.harmonicUnmeasured = leakage.harmonicUnmeasured;
        result.peakMixed = (result.leakageFigures & SPEC_FIGURE_SFDR)
                && leakage.imageShare > SPEC_PEAK_IMAGE_LIMIT;
    }
}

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
    result->windowCode = math.windowCode();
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
    WfViewAdcLevels::Line line;
    analyseLine(math, spectrum, N, df, firstMark, *result, line);
    WfViewAdcLevels::settle(math, spectrum, line, *result);

    // Held by the math state alone until the result takes its share.
    QVector<double> &levels = math.spectrumBuffer();
    spec_power_to_db(spectrum, math.binCount(), dbReference(block.chInfo.data()), levels.data());
    result->spectrum = levels;
    return result;
}
