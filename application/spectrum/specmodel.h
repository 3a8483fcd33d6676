#pragma once

// Whether the figures' model of a block (one tone, its harmonics, DC and
// noise) describes the bins it claims, for the spectrum math (spectrum.h).

struct SpecFft;
struct SpecHarmonicRanges;
struct SpecTone;
struct SpecWindow;

// Where a further line lies: bits of SpecModelCheck::places.
enum SpecModelPlace {
    SPEC_MODEL_NEAR_FUNDAMENTAL = 1, // in the fundamental's range
    SPEC_MODEL_DC_LOBE = 2,
    SPEC_MODEL_NEAR_HARMONIC = 4, // in a harmonic's range, beside the harmonic
    SPEC_MODEL_NEAR_NYQUIST = 8, // in the top bins, where it mixes with its mirror image
};

// What is left in the claimed bins past the model is more than the block's
// noise allows when it stands this many of the noise's standard deviations
// above what the noise leaves there.
constexpr double SPEC_MODEL_SIGMAS = 6.0;

// What the claimed bins hold past the model: the fundamental's range less
// the fitted tone (its image included), the DC lobe less DC and the tone,
// each harmonic's range less a line at the harmonic's frequency (its
// amplitude and phase fitted) and the tone, the top bins (lobeBins / 2 below
// the last one on, past every range) less the tone. Powers as the figures have them
// (divided by enbw), each less what the noise leaves there; 0 for a place
// whose test did not find more than the noise allows (places has its bit
// where it did).
struct SpecModelCheck
{
    double nearFundamental;
    double dcLobe;
    double nearHarmonics;
    // The top bins are noise bins: what a line there holds is counted as
    // noise already, but mixed with its mirror image, by as much as this
    // (a power, as the figures have them) either way.
    double nearNyquist;
    double nyquistDoubt;
    // What a line read there (fitted, its image with it) and its image have
    // in common, relative to its power: its peak may be off by as much, in
    // amplitude; 0 where no line was read (what the bins hold is noise).
    double nyquistShare;
    // One standard deviation of the noise's part in the places found, by
    // which the powers above may be off.
    double spread;
    // The strongest further line in the fundamental's range (or just past
    // it, its lobe reaching in) read as a line (fitted beside the tone):
    // its amplitude and its distance from the
    // tone in bins, and how far the amplitude may be off (relative, the
    // fit's errors SPEC_FIT_ERROR_MARGIN times over); amplitude 0 where no
    // fit tells it.
    double lineAmplitude;
    double lineDistance;
    double lineDoubt;
    // That line's own power in the fundamental's range (as the figures have
    // it), 0 where no fit tells it.
    double lineInRange;
    int places;
};

// The check of the model of a block whose transform fft holds (windowed and
// normalised by window), measured with ranges around the fitted tone;
// noisePerBin is the noise's power in a bin as spec_fft_power gives it
// (without the lines' own leakage). SPEC_BAD_ARGUMENT for null or
// mismatched arguments, a tone outside 0 .. N/2, ranges without the
// fundamental's, or a noise that is no number or below 0.
int spec_model_check(const SpecHarmonicRanges *ranges, const SpecFft *fft, const SpecWindow *window,
                     const SpecTone *tone, double noisePerBin, SpecModelCheck *check);
