#pragma once

// What the fitted tone leaks through the window into the bins of the
// harmonic figures, and which figures that leakage leaves in doubt, for the
// spectrum math (spectrum.h).

struct SpecHarmonicRanges;
struct SpecHarmonicsResult;
struct SpecTone;
struct SpecWindow;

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
