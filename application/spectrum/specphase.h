#pragma once

// Phase mode 1 measures against a sine, any other value against a cosine.
constexpr int SPEC_PHASE_SINE = 1;
constexpr int SPEC_PHASE_COSINE = 0;

// The angle of re + j*im in radians against the mode's reference.
double spec_phase_atan2(double re, double im, int phaseMode);
// The angle in (-pi, pi]; NaN for an infinite or NaN angle.
double spec_phase_wrap(double angle);
double spec_rad_to_deg(double angle);
