#pragma once

// Amplitude and phase of one frequency by the Goertzel recurrence, for the
// spectrum math (spectrum.h). The phase is that of the first sample fed, also
// for a frequency between two bins.
struct SpecGoertzel
{
    int N; // block length, for the amplitude scaling
    double sinW;
    double cosW;
    double cyclesPerSample; // f*dt
    long long fed; // samples fed so far
    double re; // the transform at the frequency, taken at the first sample
    double im;
};

// Null for N < 2, or a sample interval or frequency that is not finite, or
// dt <= 0.
SpecGoertzel *spec_goertzel_create(int N, double dt, double f);
// Feeding may be split over several calls; a count <= 0 feeds nothing.
void spec_goertzel_feed(SpecGoertzel *state, const double *x, int count);
int spec_goertzel_result(const SpecGoertzel *state, int phaseMode, double *amp, double *phase);
void spec_goertzel_free(SpecGoertzel *state);
