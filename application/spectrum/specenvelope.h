#pragma once

// A window's leakage envelope: the most it leaks of a tone into a bin some
// distance away, and those bounds summed over the bins further out, for
// leakage that need not be worked out bin by bin.

struct SpecWindow;

// Fills what the closed forms read of a window besides its terms (the
// leakage envelope, the window's square, the angle step of its length);
// spec_window_create calls it. Without terms every distance of the envelope
// gets 1, as if the window leaked all.
int spec_tone_envelope(SpecWindow *window);

// The most a tone of amplitude 1 puts into one bin at least distance bins
// from it (a power, as spec_fft_power gives it); past the table, a bound
// that falls with the square of the distance.
double spec_envelope_at(const SpecWindow *window, double distance);
// The same summed over the bins at distance, distance + 1, ... on one side.
double spec_envelope_tail(const SpecWindow *window, double distance);

// Whether the tone's mirror image (at -f and N - f) can reach the bins
// within reach of f at all: not where the window's envelope has it below a
// millionth of the tone in amplitude (which would move the tone's frequency
// by a millionth of a bin), far from DC and Nyquist.
bool spec_image_reaches(const SpecWindow *window, double f, double reach);

// The most a tone of amplitude 1 at the given offset from its nearest bin
// (-0.5 .. 0.5) puts into one bin at least distance bins from it, and those
// summed over one side from there on: the envelope above where the offset
// envelope has no bound (within the window's terms, or an offset of half a
// bin), and sin^2(pi offset) times that envelope where it is lower.
double spec_offset_leakage_at(const SpecWindow *window, double distance, double offset);
double spec_offset_leakage_tail(const SpecWindow *window, double distance, double offset);
// The same summed over the distances from .. to only (both past the
// window's terms): a tail that stops at the spectrum's end.
double spec_offset_leakage_span(const SpecWindow *window, double from, double to, double offset);
// The three with sin^2(pi offset) (spec_offset_sine2) worked out once for a
// tone's many distances: the same to the last bit.
double spec_offset_sine2(double offset);
double spec_offset_leakage_at_sine2(const SpecWindow *window, double distance, double offset,
                                    double sine2);
double spec_offset_leakage_tail_sine2(const SpecWindow *window, double distance, double offset,
                                      double sine2);
double spec_offset_leakage_span_sine2(const SpecWindow *window, double from, double to,
                                      double offset, double sine2);
