#include "application/spectrum/specgoertzel.h"

#include "application/spectrum/spechot.h"
#include "application/spectrum/specphase.h"
#include "application/spectrum/specstatus.h"

#include <cmath>
#include <new>

namespace {

constexpr double twoPi = 6.283185307179586476925286766559;

// Interleaved recurrences: lane j takes the samples j, j + lanes, ..., each
// stepping lanes times the angle, so that the lanes load side by side and
// none waits on its own previous step for every sample.
constexpr int lanes = 32;
constexpr long long fewestRounds = 4;

// Adds a share of the transform, taken (as the recurrence leaves it) at the
// sample after the last one it holds: turning it back by w * samplesUpTo
// refers it to the first sample ever fed.
void addTurnedBack(SpecGoertzel *state, double re, double im, long long samplesUpTo)
{
    // Only the fraction of a turn matters; taking it first keeps it exact
    // for long blocks.
    const double turns = state->cyclesPerSample * static_cast<double>(samplesUpTo);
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
    const long long rounds = count / lanes;
    long long done = 0;
    if (rounds >= fewestRounds) {
        // The angle of one round, from the exact cycles per round.
        const double roundTurns = state->cyclesPerSample * lanes;
        const double roundAngle = twoPi * (roundTurns - std::floor(roundTurns));
        const double c = 2.0 * std::cos(roundAngle);
        double s1[lanes] = {};
        double s2[lanes] = {};
        for (long long r = 0; r < rounds; ++r) {
            const double *xr = x + r * lanes;
            // x - s2 is known a step ahead: one product and one sum per step.
            for (int j = 0; j < lanes; ++j) {
                const double s = (xr[j] - s2[j]) + c * s1[j];
                s2[j] = s1[j];
                s1[j] = s;
            }
        }
        // Lane j holds its samples' transform at the round's angle, taken
        // after its last round; turned on by the sample's own angle j the
        // lanes sum to the transform of them all, in Horner's form.
        const double cosRound = std::cos(roundAngle);
        const double sinRound = std::sin(roundAngle);
        double re = cosRound * s1[lanes - 1] - s2[lanes - 1];
        double im = sinRound * s1[lanes - 1];
        for (int j = lanes - 2; j >= 0; --j) {
            const double turnedRe = re * state->cosW + im * state->sinW;
            const double turnedIm = im * state->cosW - re * state->sinW;
            re = turnedRe + (cosRound * s1[j] - s2[j]);
            im = turnedIm + sinRound * s1[j];
        }
        done = rounds * lanes;
        addTurnedBack(state, re, im, state->fed + done);
    }
    // What the rounds left, or the whole of a short feed.
    const double c = 2.0 * state->cosW;
    double s1 = 0.0;
    double s2 = 0.0;
    for (long long i = done; i < count; ++i) {
        const double s = (x[i] - s2) + c * s1;
        s2 = s1;
        s1 = s;
    }
    if (done < count)
        addTurnedBack(state, state->cosW * s1 - s2, state->sinW * s1, state->fed + count);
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
