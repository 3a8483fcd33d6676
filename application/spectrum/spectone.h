#pragma once

// One real tone in a windowed transform, for the spectrum math (spectrum.h):
// the window's own response to a tone in closed form (a sum of shifted
// Dirichlet kernels, one per cosine term), and the tone's own power in any
// bins, which is what a window leaks of it there. The tone fitted to a line
// is in spectonefit.h, what it leaks into the figures' bins in
// specleakage.h.

struct SpecWindow;
struct SpecWindowStats;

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

// The tone's own single-sided spectrum of powers (squared peak amplitudes,
// as spec_fft_power gives them) over the bins from .. to: their sum and the
// largest one. Bins outside 0 .. N/2 are left out.
int spec_tone_power(const SpecWindow *window, const SpecTone *tone, int from, int to, double *sum,
                    double *largest);
// The sum of that spectrum over every bin 0 .. N/2, in closed form.
int spec_tone_total_power(const SpecWindow *window, const SpecTone *tone, double *sum);

// The lowest bin a tone can be measured at with the window, by spec_tone_fit:
// the first past the DC lobe (bins 0 .. lobeBins / 2 + 1), where the
// harmonic ranges start too. 0 for unusable statistics.
int spec_tone_first_bin(const SpecWindowStats *stats);
