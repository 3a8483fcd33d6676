#pragma once

// Levels in decibels for the spectrum math (spectrum.h).

// db[k] = 20 * log10(amp[k] / reference) for k < count: -inf for an
// amplitude of 0, NaN for a negative or NaN one. Within a few units in the
// last place of std::log10, or 4e-15 dB near 0 dB; db may equal amp.
// SPEC_BAD_ARGUMENT for null
// arrays, a count below 0, or a reference that is not finite and above 0.
int spec_amp_to_db(const double *amp, int count, double reference, double *db);
// The levels of a plotted spectrum of powers (squared amplitudes): 10 *
// log10(power[k] / reference^2) to within 1e-9 dB, a tenth of a pixel of a
// plot 1000 px high over the narrowest range its axis settings take
// (1e-5 dB); levels no figure is taken from. Special values as above;
// reference^2 may lie beyond the range of a double. db may equal power or
// lie apart from it; apart is quicker.
int spec_power_to_db(const double *power, int count, double reference, double *db);
