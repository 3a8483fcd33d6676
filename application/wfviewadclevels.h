#pragma once

#include "application/spectrum/spectone.h"

class WfViewAdcChMathCtx;
struct WfViewAdcChProcResult;

// The DC and AC levels of a block as the results table shows them. The
// window's estimates take in the strongest line where it reaches the
// window's DC lobe (or its side lobes reach DC) and where its mirror image
// reaches the top bins; there its share, from its fit's closed form, is
// taken out of them. A level is not shown where that share, or what lines
// no fit follows put near DC or near half the sample frequency, cannot be
// had to within DC's 1 mV or AC's 0.2 %; elsewhere the estimates stand as
// they are.
class WfViewAdcLevels
{
public:
    WfViewAdcLevels() = delete;

    // What the line analysis made of the block's strongest line.
    struct Line
    {
        SpecTone tone{}; // its fit: with DC where it lies next to DC
        bool fitted = false; // tone holds a fit that converged
        double amplitude = 0; // peak, the fit's or the lobe's
        // The block's noise as a bin's power, where the figures measured
        // it; below 0 where not.
        double noisePerBin = -1;
    };

    // The levels of the result (the window's estimates from the transform
    // of the math state, whose spectrum of powers is power) settled:
    // corrected, or marked as not shown.
    static void settle(const WfViewAdcChMathCtx &math, const double *power, const Line &line,
                       WfViewAdcChProcResult &result);

    // What the levels are held to, in the channel's units and relative.
    static constexpr double dcTolerance = 1e-3;
    static constexpr double acTolerance = 0.002;
};
