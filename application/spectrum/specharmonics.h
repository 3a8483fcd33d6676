#pragma once

struct SpecWindowStats;

// The fundamental of an amplitude spectrum and the harmonic figures SNR, THD,
// SINAD, SFDR and ENOB. amp holds the nbins peak amplitudes of
// spec_fft_amp_phase, df is the bin width in Hz.

// Figure flags. SINAD and ENOB are computed together when either is asked for.
enum SpecFigure {
    SPEC_FIGURE_SNR = 1,
    SPEC_FIGURE_THD = 2,
    SPEC_FIGURE_SINAD = 4,
    SPEC_FIGURE_SFDR = 8,
    SPEC_FIGURE_ENOB = 16,
    SPEC_FIGURE_ALL = 31,
};

// More harmonics than this are refused: the ranges are kept sorted by
// insertion, which costs the square of their number.
constexpr int SPEC_MAX_HARMONICS = 1024;

struct SpecHarmonicRange
{
    int harmonicIndex; // 0 is the fundamental, k is harmonic k+1
    int firstBin; // inclusive
    int lastBin; // inclusive
};

struct SpecHarmonicRanges
{
    int nbins;
    int lobeBins;
    int firstBin; // the first bin after the DC lobe
    double enbw;
    int H; // harmonics asked for, the fundamental included
    int count; // ranges in use
    int flags;
    SpecHarmonicRange *ranges; // sorted by firstBin, free of overlap, owned
};

// Powers are in squared peak amplitude (a tone of amplitude A has power A^2).
// A figure that was asked for but cannot be had is NaN: SNR, SINAD and ENOB
// without noise power, THD without a harmonic range, SFDR without a spur.
struct SpecHarmonicsResult
{
    double fundamentalPower;
    double fundamentalPeak;
    double harmonicsPower;
    double harmonicsPeak;
    double noisePower;
    double noisePeak;
    double snr; // dB
    double thd; // dB
    double sinad; // dB
    double sfdr; // dB
    double enob; // bits
};

// Every lobe sum, of the fundamental and of each harmonic, takes
// lobeBins / 2 + 1 bins either side of its centre: the whole main lobe of a
// tone between two bins.
//
// The power-weighted centre frequency and the power of the strongest main lobe
// between startBin and endBin (both <= 0: the whole spectrum; startBin ==
// endBin > 0: the lobe at that bin). The DC lobe (bins 0 .. lobeBins / 2 + 1)
// is never summed. SPEC_NO_PEAK when no lobe fits the range, or none rises
// above the rounding floor of the transform (10^-12 of the largest line), as
// in a block of DC alone; SPEC_PEAK_UNRESOLVED when the strongest lobe of a
// search lies below spec_fundamental_first_bin, where its lobe would reach
// into the DC lobe.
int spec_find_fundamental(const double *amp, int nbins, double df, const SpecWindowStats *stats,
                          int startBin, int endBin, double *freq, double *power);
// The same for a spectrum of powers (the squares of the amplitudes, as
// spec_fft_power gives them); fundamentalPower as power above.
int spec_find_fundamental_power(const double *power, int nbins, double df,
                                const SpecWindowStats *stats, int startBin, int endBin,
                                double *freq, double *fundamentalPower);
// The lowest bin a fundamental can be measured at with the window: its lobe
// then starts just past the DC lobe. 0 for unusable statistics.
int spec_fundamental_first_bin(const SpecWindowStats *stats);
// The strongest lobe of a spectrum of powers, searched as spec_find_fundamental
// does over the whole spectrum but without its rule near DC: the
// power-weighted centre of the lobe's bins (in bins) and the lobe's power
// (not divided by enbw), for a finer estimate to start from.
int spec_find_line_power(const double *power, int nbins, const SpecWindowStats *stats,
                         double *centroidBin, double *lobePower);

// The bins of the fundamental f0 and its harmonics 2 .. H, folded into the
// spectrum with the period of the block. Null for a fundamental within the
// DC lobe or beyond the last bin, H outside 1 .. SPEC_MAX_HARMONICS,
// nbins <= 1, df not finite or <= 0, statistics of a window of another
// length, or no memory.
SpecHarmonicRanges *spec_harmonic_ranges_create(int nbins, double df, const SpecWindowStats *stats,
                                                double f0, int H, int flags);
void spec_harmonic_ranges_free(SpecHarmonicRanges *ranges);
int spec_harmonics_compute(const SpecHarmonicRanges *ranges, const double *amp,
                           SpecHarmonicsResult *result);
// Ranges made, computed and freed in one call.
int spec_harmonics_analyze(const double *amp, int nbins, double df, const SpecWindowStats *stats,
                           double f0, int H, int flags, SpecHarmonicsResult *result);
// The same over a spectrum of powers; the peaks are amplitudes all the same.
int spec_harmonics_compute_power(const SpecHarmonicRanges *ranges, const double *power,
                                 SpecHarmonicsResult *result);
int spec_harmonics_analyze_power(const double *power, int nbins, double df,
                                 const SpecWindowStats *stats, double f0, int H, int flags,
                                 SpecHarmonicsResult *result);
// The figures of flags again, from the result's powers and peaks with the
// fundamental's power replaced (a finer estimate than its lobe's sum).
// SPEC_BAD_ARGUMENT for a null result or a power below 0 or not finite.
int spec_harmonics_set_fundamental(SpecHarmonicsResult *result, double power, int flags);
