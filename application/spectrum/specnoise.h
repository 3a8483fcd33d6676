#pragma once

// What white noise alone leaves in a few bins of a windowed transform, for
// the spectrum math (spectrum.h): the yardstick that tells a residual the
// noise explains from one that holds a further line.

struct SpecWindow;

// The mean and variance of the power (as spec_fft_power gives powers) that
// white Gaussian noise leaves in the bins from .. to (within 1 .. N/2) of the
// transform of a block windowed by window and normalised to its mean, once
// DC's own image (bin 0's share in the bins below the window's terms) is
// taken out of them: per unit of the noise's power in one bin clear of 0
// and N/2, its variance per unit squared. The window correlates neighbouring
// bins, and the bins next to 0 and N/2 with their mirrors; both are
// reckoned with. SPEC_BAD_ARGUMENT for null arguments, a window without its
// terms or a range that holds no bin.
int spec_noise_moments(const SpecWindow *window, int from, int to, double *mean, double *variance);

// The power that noise with those moments (times noisePerBin, the noise's
// power in a bin, and its square) stays below in all but one block in a
// million: a sum of squares of correlated Gaussians is close to a scaled
// chi-square of the same mean and variance, and that chi-square's point
// is taken by the cube-root approximation. 0 for a noise of 0 and for moments
// that are not above 0.
double spec_noise_limit(double mean, double variance, double noisePerBin);
// How far that point lies above the mean, in standard deviations of the
// noise's power there.
double spec_noise_limit_sigmas(double mean, double variance);

// The step of the converter a block's samples lie on: the least difference
// between two neighbouring samples, where every sample lies a whole number of
// it from the first (to a millionth of it); 0 where they do not, or for
// fewer than two samples or samples that are all the same.
double spec_noise_step(const double *samples, int n);
// The most the rounding to that step leaves in any bins of the transform of
// the block windowed by window and normalised to its mean (as
// spec_fft_power gives powers): the whole power of an error of at most half
// a step either way, however the block's lines gather it into a few bins (a
// coherent line's error repeats with it and falls on its harmonics). 0 for
// a step of 0 or a window without statistics.
double spec_noise_step_power(const SpecWindow *window, double step);
