#include "application/spectrum/specphase.h"

#include <cmath>
#include <limits>

namespace {
constexpr double pi = 3.14159265358979323846264338327950;
}

double spec_phase_atan2(double re, double im, int phaseMode)
{
    // sin(wt + phi) = cos(wt + phi - pi/2): the sine reference turns the
    // bin back by a quarter period.
    if (phaseMode == SPEC_PHASE_SINE)
        return std::atan2(re, -im);
    return std::atan2(im, re);
}

double spec_phase_wrap(double angle)
{
    if (!std::isfinite(angle))
        return std::numeric_limits<double>::quiet_NaN();
    // One remainder instead of a loop of 2*pi steps, which never ends for
    // huge angles. The result lies in [-pi, pi].
    double wrapped = std::remainder(angle, 2.0 * pi);
    if (wrapped <= -pi)
        wrapped += 2.0 * pi;
    return wrapped;
}

double spec_rad_to_deg(double angle)
{
    return angle * 180.0 / pi;
}
