#pragma once

// The DC and AC levels of a block without a tone's own share in them, for
// the spectrum math (spectrum.h). The window-weighted mean of a block takes
// in part of every tone that the window's DC lobe or side lobes reach, and
// its windowed sum of squares holds each tone's product with its mirror image
// (across DC and across Nyquist), which the window does not average out near
// either end: there the levels of spec_acdc_estimate are not the block's
// mean and RMS. The tone's closed form (spectone.h) gives both shares.

struct SpecFft;
struct SpecTone;
struct SpecWindow;

struct SpecToneLevels
{
    // The levels of spec_acdc_estimate of the block less the tone, with the
    // tone's own power (A^2 / 2) in the square of the AC level.
    double dc;
    double ac;
    // The most the tone puts into the estimated levels at any phase: in the
    // block's units for DC, relative to ac for AC.
    double dcReach;
    double acReach;
    // What the tone's standard errors (SpecTone) leave in dc (in the
    // block's units) and in ac (relative to it): that of frequency and
    // phase together, and the amplitude's added to it.
    double dcError;
    double acError;
};

// dc and ac are the levels spec_fft_power_acdc gave for the last transform,
// whose input was the block windowed by window and normalised to its mean.
// SPEC_BAD_ARGUMENT for null arguments, a window of another length or without
// its terms, and a tone or levels that are not finite.
int spec_tone_levels(const SpecFft *fft, const SpecWindow *window, const SpecTone *tone, double dc,
                     double ac, SpecToneLevels *levels);

// The power the last transform holds in the bins from .. to (within 0 ..
// N/2) beyond the tone's (tone may be null) and DC's own, DC being bin 0 less
// the tone: what other lines and the noise put there, as spec_fft_power gives
// powers. A tone that leaks less than a millionth of its amplitude into
// those bins and bin 0 is not worked out.
int spec_tone_residual_power(const SpecFft *fft, const SpecWindow *window, const SpecTone *tone,
                             int from, int to, double *power);
// The same bin by bin: powers gets one value for each bin from .. to within
// 0 .. N/2, the first bin's first.
int spec_tone_residual_powers(const SpecFft *fft, const SpecWindow *window, const SpecTone *tone,
                              int from, int to, double *powers);
// The most a tone of that frequency (in bins) and amplitude adds, at any
// phase, to the root of that power in the bins from .. to (within 1 .. N/2),
// by the window's leakage envelope with the tone's offset from its nearest
// bin taken out of it: itself, its image, and its share in bin 0 through
// DC's. Infinite for a window without terms or values that are not finite.
double spec_tone_reach_root(const SpecWindow *window, double bin, double amplitude, int from,
                            int to);
// The same for the root of the power of any one of those bins.
double spec_tone_reach_bin(const SpecWindow *window, double bin, double amplitude, int from,
                           int to);
// A bound on that power at or above it, from the transform and the window's
// leakage envelope alone: what the bins hold beyond DC's own (DC being
// bin 0) and what the tone may put into them and into bin 0 at most. It
// costs no closed form, and is close where the tone leaks little there.
int spec_tone_residual_power_bound(const SpecFft *fft, const SpecWindow *window,
                                   const SpecTone *tone, int from, int to, double *bound);

// The power (as spec_fft_power gives powers, summed over the bins from .. to
// within 0 .. N/2) by which the tone's own part of the transform differs from
// that of the line at exactly half the sample frequency which comes closest
// to it there. At N/2 only the part of a tone in phase with the samples
// shows: where that difference stays within what the block's noise leaves in
// those bins, the block cannot tell the tone from such a line, and its
// amplitude is not known.
int spec_tone_nyquist_difference(const SpecWindow *window, const SpecTone *tone, int from, int to,
                                 double *power);
