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
