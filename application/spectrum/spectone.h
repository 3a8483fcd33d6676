#pragma once

// One real tone in a windowed transform, for the spectrum math (spectrum.h):
// the window's own response to a tone in closed form (a sum of shifted
// Dirichlet kernels, one per cosine term), the fit of a tone and its mirror
// image to the bins around a line, and the tone's own power in any bins,
// which is what a window leaks of it there.

struct SpecFft;
struct SpecWindow;

// A tone A cos(2 pi bin n / N + phase) of the block.
struct SpecTone
{
    double bin; // frequency in bins (cycles per block)
    double amplitude; // peak, in the block's units
    double phase; // radians against a cosine, at the first sample
    // Standard errors of the fit, from what its bins hold besides the tone
    // (noise, other lines): frequency in bins, amplitude relative to it,
    // phase in radians, and the covariance of frequency and phase (bins
    // times radians), which the phase at a later sample needs.
    double binError;
    double amplitudeError;
    double phaseError;
    double binPhaseCovariance;
    // The noise per sample (a variance, in the block's units squared) that
    // what the fit leaves in its bins tells of: where it is more than the
    // block's own noise, other lines share the tone's bins.
    double residualVariance;
};

// The transform (as spec_fft's, of the block windowed and normalised to the
// window's mean) of exp(i 2 pi f n / N), f in bins of any sign, at the bins
// first .. first + count - 1: N at the tone's own bin. SPEC_BAD_ARGUMENT for
// null arguments, a count below 1 or f not finite.
int spec_window_response(const SpecWindow *window, double f, int first, int count, double *re,
                         double *im);

// The real tone that explains the three bins around startBin best (in the
// least-squares sense, its mirror image across DC and Nyquist included),
// found from the window's closed form by Gauss-Newton steps until a step is
// below a ten-thousandth of a bin. The bins lie clear of DC's own (0 .. the
// window's terms - 1). SPEC_BAD_ARGUMENT for null arguments, a window of
// another length or without its terms, a start that is not finite;
// SPEC_NO_PEAK when the block has too few bins clear of DC, or the steps
// leave 0 .. N/2 or do not settle.
int spec_tone_fit(const SpecFft *fft, const SpecWindow *window, double startBin, SpecTone *tone);
// The same for a tone within or next to the DC lobe: DC fitted with it over
// the bins from 0 on (DC's own and the few past them), so that a line DC
// hides from spec_tone_fit is placed all the same. dc may be null.
int spec_tone_fit_with_dc(const SpecFft *fft, const SpecWindow *window, double startBin,
                          SpecTone *tone, double *dc);

// The tone's own single-sided spectrum of powers (squared peak amplitudes,
// as spec_fft_power gives them) over the bins from .. to: their sum and the
// largest one. Bins outside 0 .. N/2 are left out.
int spec_tone_power(const SpecWindow *window, const SpecTone *tone, int from, int to, double *sum,
                    double *largest);
// The sum of that spectrum over every bin 0 .. N/2, in closed form.
int spec_tone_total_power(const SpecWindow *window, const SpecTone *tone, double *sum);

struct SpecHarmonicRanges;
struct SpecHarmonicsResult;
struct SpecWindowStats;

// The lowest bin a tone can be measured at with the window, by spec_tone_fit:
// the first past the DC lobe (bins 0 .. lobeBins / 2 + 1), where the
// harmonic ranges start too. 0 for unusable statistics.
int spec_tone_first_bin(const SpecWindowStats *stats);

// Fills what the functions here read of a window besides its terms (the
// leakage envelope, its square, the angle step of its length);
// spec_window_create calls it. Without terms every distance of the envelope
// gets 1, as if the window leaked all.
int spec_tone_envelope(SpecWindow *window);

// What the tone's own leakage through the window puts into the bins of the
// harmonic figures, and what the harmonics (as measured in power, a spectrum of
// powers; may be null) leak past their own ranges or lose to the
// fundamental's range and the DC lobe: powers as the figures have them
// (divided by enbw), amplitudes as their peaks. Where the window's envelope
// bounds a share far below what the figure measured (measured may be null:
// none is), the bound stands for it and no bin is evaluated.
struct SpecToneLeakage
{
    double harmonics; // the tone's, in the ranges of harmonics 2 .. H
    double noise; // the tone's, in the bins between the ranges past the DC lobe
    double spurPeak; // the tone's largest amplitude outside its own range
    double harmonicsNoise; // the harmonics', into the noise bins (a bound)
    double harmonicsLost; // the harmonics', in the fundamental's range or the DC lobe
    // A harmonic's own bin lies in the fundamental's range or in the DC
    // lobe: neither its power nor its peak can be had.
    bool harmonicUnmeasured;
    // The tone's mirror image against the tone itself at the tone's own bin,
    // in amplitude: above SPEC_PEAK_IMAGE_LIMIT the fundamental's peak is a
    // mixture of the two.
    double imageShare;
    int noiseBins; // the bins between the ranges past the DC lobe
};
int spec_tone_leakage(const SpecHarmonicRanges *ranges, const SpecWindow *window,
                      const SpecTone *tone, const double *power,
                      const SpecHarmonicsResult *measured, SpecToneLeakage *leakage);
// An image of 0.4 dB's worth (in amplitude) at the tone's peak.
constexpr double SPEC_PEAK_IMAGE_LIMIT = 0.0450;

// The figures (SPEC_FIGURE_ bits of flags) that such leakage may shift by more
// than what a measurement can act on: 0.5 dB for SNR, THD, SINAD and SFDR,
// 0.1 bit for ENOB, of which the leakage may take 0.4 dB (0.08 bit), the
// rest left to the fundamental's own estimate. Leakage adds to lines in
// phase at worst, and to the noise as noise does.
int spec_figures_unresolved(const SpecHarmonicsResult *measured, const SpecToneLeakage *leakage,
                            int flags);

// A line within the DC lobe (bins 1 .. lobeBins / 2 + 1), which no lobe
// search sums: the power the last transform holds there beyond DC's own and
// beyond the tone's (tone may be null), as spec_dc_lobe_excess gives it, and
// the power-weighted centre of those bins. The transform's input must have
// been a block windowed by window and normalised to its mean.
int spec_tone_dc_lobe_line(const SpecFft *fft, const SpecWindow *window, const SpecTone *tone,
                           double *power, double *centreBin);
