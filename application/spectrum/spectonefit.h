#pragma once

// The real tone that explains the bins around a line best, for the spectrum
// math (spectrum.h): fitted to the window's closed form (spectone.h) with its
// mirror image, and with DC where the line lies next to it.

struct SpecFft;
struct SpecTone;
struct SpecWindow;

// The real tone that explains the three bins around startBin best (in the
// least-squares sense, its mirror image across DC and Nyquist included),
// found from the window's closed form by Gauss-Newton steps until a step is
// below a ten-thousandth of a bin. The bins lie clear of DC's own (0 .. the
// window's terms - 1). SPEC_BAD_ARGUMENT for null arguments, a window of
// another length or without its terms, a start that is not finite;
// SPEC_NO_PEAK when the block has too few bins clear of DC, or the steps
// leave 0 .. N/2 or do not settle.
int spec_tone_fit(const SpecFft *fft, const SpecWindow *window, double startBin, SpecTone *tone);
// The same with other lines, fitted beside it, taken out of the bins first
// (besideCount tones of beside): lines close enough to reach each other's
// bins are told apart by fitting each in turn with the others taken out.
// SPEC_BAD_ARGUMENT also for a negative count, a null beside with a count or
// a tone of it that is not finite.
int spec_tone_fit_beside(const SpecFft *fft, const SpecWindow *window, double startBin,
                         const SpecTone *beside, int besideCount, SpecTone *tone);
// The same for a tone within or next to the DC lobe: DC fitted with it over
// the bins from 0 on (DC's own and the few past them), so that a line DC
// hides from spec_tone_fit is placed all the same. dc may be null.
int spec_tone_fit_with_dc(const SpecFft *fft, const SpecWindow *window, double startBin,
                          SpecTone *tone, double *dc);
