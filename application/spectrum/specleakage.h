#pragma once

// What the fitted tone leaks through the window into the bins of the
// harmonic figures, and which figures that leakage leaves in doubt, for the
// spectrum math (spectrum.h).

struct SpecFft;
struct SpecHarmonicRanges;
struct SpecHarmonicsResult;
struct SpecModelCheck;
struct SpecTone;
struct SpecWindow;

// The fit's standard errors are taken this many times over: the true tone
// lies within that of the fitted one.
constexpr double SPEC_FIT_ERROR_MARGIN = 3.0;

// What the fitted tone (its image included) puts into the bins of the
// harmonic figures, what that may be off by for the true tone, and what the
// harmonics leak past their own ranges or lose to the fundamental's range
// and the DC lobe; powers as the figures have them (divided by enbw),
// amplitudes as a share of the largest spur.
//
// The tone's part of a figure is what its bins hold less what they would
// hold without the tone: the transform's bins taken as they are, so that
// the tone's leakage adds to the lines and noise there as it does, not as it
// might at worst. Where the tone's part could move a figure at all, the
// bins next to the fundamental's range and every harmonic range are worked
// out bin by bin from the window's closed form; what lies further is bounded
// by the window's offset envelope (specenvelope.h), which falls with the
// tone's offset from a bin, so that a tone on a bin leaks nothing there. The
// fit's errors (SPEC_FIT_ERROR_MARGIN of them) move the tone's part by its
// derivatives, and widen the offset and the amplitude of the bounds.
struct SpecToneLeakage
{
    double harmonics; // the tone's part in the ranges of harmonics 2 .. H
    double harmonicsDoubt; // what the true tone's part may differ from it
    double noise; // the same in the bins between the ranges past the DC lobe
    double noiseDoubt;
    // The largest spur outside the fundamental's range with the tone's part
    // against without it, less 1, and what the true tone's part may move
    // that by.
    double spur;
    double spurDoubt;
    // The harmonics' lines' own leakage into the noise bins, past their
    // nominal ranges (a bound).
    double harmonicsNoise;
    // What the harmonics' lines lost to the fundamental's range or the DC
    // lobe, by their shape (noise in their ranges is no line and loses
    // nothing), and what that may be off by with the noise in their ranges.
    double harmonicsLost;
    double harmonicsLostDoubt;
    // A harmonic's own bin lies in the fundamental's range or in the DC
    // lobe: neither its power nor its peak can be had.
    bool harmonicUnmeasured;
    // The tone's mirror image against the tone itself at the tone's own bin,
    // in amplitude: above SPEC_PEAK_IMAGE_LIMIT the fundamental's peak is a
    // mixture of the two.
    double imageShare;
    int noiseBins; // the bins between the ranges past the DC lobe
};
// fft is the transform of the block the ranges and power (its spectrum of
// powers, as spec_fft_power gives it) were measured from, windowed and
// normalised by window; measured the figures from them (may be null: then
// every share that could matter is worked out, none weighed against the
// figures). SPEC_BAD_ARGUMENT for null or mismatched arguments, a tone
// outside 0 .. N/2 or ranges not made by spec_harmonic_ranges_create.
int spec_tone_leakage(const SpecHarmonicRanges *ranges, const SpecFft *fft,
                      const SpecWindow *window, const SpecTone *tone, const double *power,
                      const SpecHarmonicsResult *measured, SpecToneLeakage *leakage);
// spec_tone_leakage with the doubts it works out bin by bin (of the
// harmonics, the noise and the spur) bounded instead, for a caller that wants
// only which figures they leave in doubt: lower takes them at a bound at or
// below spec_tone_leakage's, upper at one at or above it, and every other
// field of both is spec_tone_leakage's to the last bit. spec_figures_unresolved
// is monotone in the doubts: where it gives the same figures for lower and
// upper, it gives those for spec_tone_leakage's too. The bounds take no root
// of a sum of squares bin by bin. SPEC_BAD_ARGUMENT also for a null upper.
// With model (may be null), the model check of the block too
// (spec_model_check, specmodel.h), its noise the noise bins' as measured,
// none where nothing was measured: the runs of the tone's part the leakage
// works out are not worked out again for it.
int spec_tone_leakage_bounds(const SpecHarmonicRanges *ranges, const SpecFft *fft,
                             const SpecWindow *window, const SpecTone *tone, const double *power,
                             const SpecHarmonicsResult *measured, SpecToneLeakage *lower,
                             SpecToneLeakage *upper, SpecModelCheck *model = nullptr);
// An image of 0.4 dB's worth (in amplitude) at the tone's peak.
constexpr double SPEC_PEAK_IMAGE_LIMIT = 0.0450;

// The figures (SPEC_FIGURE_ bits of flags) that such leakage may shift by more
// than what a measurement can act on: 0.5 dB for SNR, THD, SINAD and SFDR,
// 0.1 bit for ENOB, of which the leakage may take 0.4 dB (0.08 bit), the
// rest left to the fundamental's own estimate. The tone's part counts with
// its doubt, and the harmonics' leakage and what they lost counts whole; the
// tone's part in the bins it is bounded for adds to the noise as noise does.
int spec_figures_unresolved(const SpecHarmonicsResult *measured, const SpecToneLeakage *leakage,
                            int flags);
