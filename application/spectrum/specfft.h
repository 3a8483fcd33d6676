#pragma once

#include <fftw3.h>

struct SpecWindow;

// Real-to-complex transform of one block for the spectrum math (spectrum.h),
// with single-sided amplitude scaling. Plans are made with FFTW_ESTIMATE;
// FFTW's planner is not thread-safe, so create and free these from one thread
// at a time.
struct SpecFft
{
    int N;
    int nbins; // N/2 + 1
    double *input; // N values, filled by the caller before each transform
    fftw_complex *output; // nbins values
    fftw_plan plan;
};

// Null for N < 2, or when a buffer or the plan cannot be had.
SpecFft *spec_fft_create(int N);
void spec_fft_free(SpecFft *fft);

double *spec_fft_input(SpecFft *fft);
int spec_fft_bin_count(const SpecFft *fft);
// 1/(N*dt) in Hz for the sample interval dt in seconds.
double spec_fft_bin_width(const SpecFft *fft, double dt);

// Transforms the input (which stays as it was) and gives the peak amplitude
// and the phase (radians) of every bin; either output may be null.
int spec_fft_amp_phase(SpecFft *fft, int phaseMode, double *amp, double *phase);
// Transforms the input (which stays as it was) and gives the power of every
// bin: the square of its peak amplitude, without taking a root.
int spec_fft_power(SpecFft *fft, double *power);
// spec_fft_power, and the levels of spec_acdc_estimate from the same
// transform, to rounding: dc from bin 0, ac from the power of every bin with
// the DC's image taken out of the few bins the window's terms put it in. The
// input must be the block windowed by window and normalised to its mean
// (spec_window_apply_norm). A block with a sample that is not finite gives
// a dc that is not finite. SPEC_BAD_ARGUMENT for null arguments or a window
// of another length or without its terms; then nothing is written.
int spec_fft_power_acdc(SpecFft *fft, const SpecWindow *window, double *power, double *dc,
                        double *ac);
// What the last transform holds within the DC lobe (bins 1 .. lobeBins / 2 +
// 1) beyond DC's own lobe, as power summed over those bins: a line there,
// which the fundamental search never sums. The transform's input must have
// been a block windowed by window and normalised to its mean. SPEC_BAD_ARGUMENT
// for null arguments or a window of another length.
int spec_dc_lobe_excess(const SpecFft *fft, const SpecWindow *window, double *power);
