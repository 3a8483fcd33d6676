#pragma once

// A line told apart from the other lines next to it, for the spectrum math
// (spectrum.h).

struct SpecFft;
struct SpecTone;
struct SpecWindow;

// The other lines a fit takes out of a line's bins at most.
constexpr int SPEC_SEPARATE_LINES = 3;
// How far from the line they are looked for, in bins.
constexpr int SPEC_SEPARATE_REACH = 64;

// The tone fitted to a line (tone, as spec_tone_fit found it) fitted again
// with the strongest other lines near it taken out of its bins: each found
// where the bins hold most past what the fitted tones explain, at least three
// bins from the line, within SPEC_SEPARATE_REACH bins of it and above
// lineFloor (a bin's power, as spec_fft_power's), fitted beside the tone and
// the others (spec_tone_fit_beside); then each tone fitted again beside the
// rest, twice over. separated takes the tone so fitted, its errors from what
// its bins hold with the others out; lines (may be null) the number of other
// lines taken out, 0 where none stood above lineFloor (separated is then
// tone). SPEC_BAD_ARGUMENT for null or mismatched arguments or a tone
// outside 0 .. N/2, SPEC_NO_PEAK where a fit again does not settle.
int spec_tone_separate(const SpecFft *fft, const SpecWindow *window, const SpecTone *tone,
                       double lineFloor, SpecTone *separated, int *lines);

// The most the other lines near a fitted tone may put into its fit's bins,
// in amplitude relative to the tone's, from a spectrum of powers (as
// spec_fft_power gives it) of nbins bins: every peak within
// SPEC_SEPARATE_REACH bins, two bins or more from the tone, above lineFloor
// and above what the tone itself may put there by the window's envelope,
// taken as a line of its bin's power (less the window's scalloping loss) at
// the window's envelope, the lines' shares added. SPEC_BAD_ARGUMENT for null
// or mismatched arguments or a tone outside 0 .. N/2.
int spec_tone_crowding(const double *power, int nbins, const SpecWindow *window,
                       const SpecTone *tone, double lineFloor, double *reach);
