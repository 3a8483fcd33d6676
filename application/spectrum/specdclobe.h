#pragma once

// A line within the DC lobe, which no lobe search sums, for the spectrum
// math (spectrum.h).

struct SpecFft;
struct SpecTone;
struct SpecWindow;

// The power the last transform holds in the DC lobe (bins 1 .. lobeBins / 2
// + 1) beyond DC's own and beyond the tone's (tone may be null), as
// spec_dc_lobe_excess gives it, and the power-weighted centre of those bins.
// The transform's input must have been a block windowed by window and
// normalised to its mean.
int spec_tone_dc_lobe_line(const SpecFft *fft, const SpecWindow *window, const SpecTone *tone,
                           double *power, double *centreBin);
