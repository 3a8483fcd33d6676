#include "application/spectrum/specspur.h"

#include "application/spectrum/specfft.h"
#include "application/spectrum/specharmonics.h"
#include "application/spectrum/specleakage.h"
#include "application/spectrum/specscan.h"
#include "application/spectrum/specstatus.h"
#include "application/spectrum/spectone.h"
#include "application/spectrum/spectonefit.h"
#include "application/spectrum/specwindow.h"

#include <algorithm>
#include <cmath>

int spec_spur_lines(const SpecHarmonicRanges *ranges, const SpecFft *fft, const SpecWindow *window,
                    const double *power, const SpecTone *tone, double lineFloor,
                    SpecHarmonicsResult *result, double *doubt)
{
    if (!ranges || !ranges->ranges || ranges->count < 1 || !fft || !window || !power || !tone
        || !result || !doubt || window->N != fft->N || ranges->nbins != fft->nbins
        || ranges->firstBin < 0 || !(window->scalloping > 0.0) || std::isnan(lineFloor))
        return SPEC_BAD_ARGUMENT;
    const SpecHarmonicRange *fundamental = nullptr;
    for (int i = 0; i < ranges->count; ++i) {
        if (ranges->ranges[i].harmonicIndex == 0)
            fundamental = &ranges->ranges[i];
    }
    if (!fundamental)
        return SPEC_BAD_ARGUMENT;
    *doubt = 0.0;
    const double largest = std::max(result->harmonicsPeak, result->noisePeak);
    if (!(largest > 0.0) || !std::isfinite(largest))
        return SPEC_OK;
    // A line's amplitude may top its highest bin by the scalloping loss: a
    // bin further below the largest is no line that could be the largest.
    const double scalloping = window->scalloping;
    const double reach = largest * scalloping;
    const double threshold = reach * reach;
    const int nbins = ranges->nbins;
    const int half = ranges->lobeBins / 2 + 1;
    const int first = ranges->firstBin;
    double harmonicsPeak = result->harmonicsPeak;
    double noisePeak = result->noisePeak;
    // The most and the least the largest spur may be, against what is read:
    // bins that are no line count as they are (their part of the tone is
    // the leakage's to weigh).
    double upper = largest;
    double lower = 0.0;
    int range = 0; // the first range not wholly below the bin at hand
    // The bins at the threshold, one after another.
    for (int k = first; k < nbins; ++k) {
        k = static_cast<int>(spec_first_at_least(power, k, nbins - 1, threshold));
        if (k >= nbins)
            break;
        if (k >= fundamental->firstBin && k <= fundamental->lastBin)
            continue;
        // The highest bin of its lobe, which holds a line; one on the
        // fundamental's skirt, rising into its range, is none.
        const bool belowLeft = k > first && power[k - 1] > power[k];
        const bool belowRight = k + 1 < nbins && power[k + 1] > power[k];
        if (belowLeft || belowRight) {
            const bool skirt = (belowLeft && k - 1 == fundamental->lastBin)
                    || (belowRight && k + 1 == fundamental->firstBin);
            if (skirt)
                lower = std::max(lower, std::sqrt(power[k]));
            continue;
        }
        const int lo = std::max(first, k - half);
        const int hi = std::min(nbins - 1, k + half);
        // (The fundamental's skirt in its range is no part of it.)
        double lobe = 0.0;
        int lobeBins = 0;
        for (int j = lo; j <= hi; ++j) {
            if (j < fundamental->firstBin || j > fundamental->lastBin) {
                lobe += power[j];
                ++lobeBins;
            }
        }
        if (!(lobe > lineFloor * lobeBins)) {
            lower = std::max(lower, std::sqrt(power[k]));
            continue;
        }
        // Fitted with the fundamental taken out of its bins, whose skirt
        // a spur next to it sits on. A fit that tells less than the bin
        // (the bins hold the skirt, other lines or noise besides) leaves
        // the bin: the line may be up to the scalloping loss above it,
        // or any part of it, where other lines share the lobe.
        const double bin = std::sqrt(power[k]);
        double amplitude = bin;
        double most = bin / scalloping;
        double least = 0.0;
        SpecTone line{};
        if (spec_tone_fit_beside(fft, window, k, tone, 1, &line) == SPEC_OK
            && std::fabs(line.bin - k) <= 1.0
            && SPEC_FIT_ERROR_MARGIN * line.amplitudeError < 1.0 / scalloping - 1.0) {
            const double error = SPEC_FIT_ERROR_MARGIN * line.amplitudeError;
            amplitude = std::max(bin, line.amplitude);
            most = line.amplitude * (1.0 + error);
            least = line.amplitude * (1.0 - error);
        }
        upper = std::max(upper, most);
        lower = std::max(lower, least);

        while (range < ranges->count && ranges->ranges[range].lastBin < k)
            ++range;
        const bool inRange = range < ranges->count && ranges->ranges[range].firstBin <= k;
        double &peak = inRange ? harmonicsPeak : noisePeak;
        peak = std::max(peak, amplitude);
    }
    result->harmonicsPeak = harmonicsPeak;
    result->noisePeak = noisePeak;
    const double read = std::max(harmonicsPeak, noisePeak);
    *doubt = std::max(upper / read - 1.0, 1.0 - lower / read);
    return SPEC_OK;
}
