#include "application/spectrum/specgoertzel.h"

#include "application/spectrum/spechot.h"
#include "application/spectrum/specphase.h"
#include "application/spectrum/specstatus.h"

#include <cmath>
#include <new>

namespace {

constexpr double twoPi = 6.283185307179586476925286766559;

// Independent recurrences over this many stretches of a long feed: one alone
// waits on its own previous step for every sample.
constexpr int lanes = 8;
constexpr int shortestLane = 64;

struct Stretch
{
    long long first; // index of its first sample within the feed
    long long length;
    double s1; // the newest state
    double s2; // the older state
};

// Adds a stretch's share of the transform. After n steps the recurrence
// holds the stretch's own transform turned on by w per step; turning it back
// by w * (offset + n) refers it to the first sample ever fed.
void addStretch(SpecGoertzel *state, const Stretch &s, long long offset)
{
    const double re = state->cosW * s.s1 - s.s2;
    const double im = state->sinW * s.s1;
    // Only the fraction of a turn matters; taking it first keeps it exact
    // for long blocks.
    const double turns = state->cyclesPerSample * static_cast<double>(offset + s.first + s.length);
    const double back = twoPi * (turns - std::floor(turns));
    const double c = std::cos(back);
    const double sn = std::sin(back);
    state->re += re * c + im * sn;
    state->im += im * c - re * sn;
}

} // namespace

SpecGoertzel *spec_goertzel_create(int N, double dt, double f)
{
    if (N < 2 || !std::isfinite(dt) || dt <= 0.0 || !std::isfinite(f))
        return nullptr;
    const double cycles = f * dt;
    if (!std::isfinite(cycles))
        return nullptr;
    auto *state = new (std::nothrow) SpecGoertzel{};
    if (!state)
        return nullptr;
    const double w = twoPi * (cycles - std::floor(cycles));
    state->N = N;
    state->sinW = std::sin(w);
    state->cosW = std::cos(w);
    state->cyclesPerSample = cycles;
    return state;
}

SPEC_HOT
void spec_goertzel_feed(SpecGoertzel *state, const double *x, int count)
{
    if (!state || !x || count <= 0)
        return;
    const double c = 2.0 * state->cosW;
    const long long laneLength = count / lanes;
    Stretch stretch[lanes + 1] = {};
    int stretches = 0;
    if (laneLength >= shortestLane) {
        for (int j = 0; j < lanes; ++j)
            stretch[j] = {j * laneLength, laneLength, 0.0, 0.0};
        double s1[lanes] = {};
        double s2[lanes] = {};
        for (long long i = 0; i < laneLength; ++i) {
            for (int j = 0; j < lanes; ++j) {
                const double s = x[j * laneLength + i] + c * s1[j] - s2[j];
                s2[j] = s1[j];
                s1[j] = s;
            }
        }
        for (int j = 0; j < lanes; ++j) {
            stretch[j].s1 = s1[j];
            stretch[j].s2 = s2[j];
        }
        stretches = lanes;
    }
    // What the lanes left, or the whole of a short feed.
    Stretch &rest = stretch[stretches++];
    rest.first = laneLength >= shortestLane ? lanes * laneLength : 0;
    rest.length = count - rest.first;
    for (long long i = rest.first; i < count; ++i) {
        const double s = x[i] + c * rest.s1 - rest.s2;
        rest.s2 = rest.s1;
        rest.s1 = s;
    }
    for (int j = 0; j < stretches; ++j)
        addStretch(state, stretch[j], state->fed);
    state->fed += count;
}

int spec_goertzel_result(const SpecGoertzel *state, int phaseMode, double *amp, double *phase)
{
    if (!state)
        return SPEC_BAD_ARGUMENT;
    if (amp)
        *amp = 2.0 * std::sqrt(state->re * state->re + state->im * state->im) / state->N;
    if (phase)
        *phase = spec_phase_atan2(state->re, state->im, phaseMode);
    return SPEC_OK;
}

void spec_goertzel_free(SpecGoertzel *state)
{
    delete state;
}
