#pragma once

// The largest spur of the harmonic figures read as the line it is, for the
// spectrum math (spectrum.h).

struct SpecFft;
struct SpecHarmonicRanges;
struct SpecHarmonicsResult;
struct SpecTone;
struct SpecWindow;

// A line between two bins shows in its highest bin up to the window's
// scalloping loss below its amplitude; SFDR wants the line. Every highest
// bin of a lobe outside the fundamental's range that may be the largest
// spur so read (within the scalloping loss of the largest bin) and whose
// lobe holds more than lineFloor a bin (so that it is a line, not noise) is
// read as the amplitude of the tone fitted to its bins (spectonefit.h), the
// window's lobe shape, with the fundamental (tone, as fitted) taken out of
// them; as its bin where the fit tells less than that. result's
// harmonicsPeak and noisePeak become the largest so read in the harmonic
// ranges and between them; its figures are left as they are
// (spec_harmonics_set_fundamental makes them again). doubt takes how far the
// largest spur may lie from the one read, in amplitude relative to it: the
// fits' errors (SPEC_FIT_ERROR_MARGIN of them, specleakage.h), and for a line
// read as its bin the scalloping loss above it and all of it below (the bin
// may hold other lines as well). fft, window, ranges and power
// (spec_fft_power's) as for spec_tone_leakage. SPEC_BAD_ARGUMENT for null or
// mismatched arguments.
int spec_spur_lines(const SpecHarmonicRanges *ranges, const SpecFft *fft, const SpecWindow *window,
                    const double *power, const SpecTone *tone, double lineFloor,
                    SpecHarmonicsResult *result, double *doubt);
