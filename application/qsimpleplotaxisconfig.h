#pragma once

#include <cmath>

// One plot axis: scaled to the visible graphs, or a fixed range.
struct QSimplePlotAxisConfig
{
    bool autoScale = true;
    double min = 0.0;
    double max = 1.0;

    // A fixed range the axis can take: finite, and min below max.
    bool hasUsableRange() const { return std::isfinite(min) && std::isfinite(max) && min < max; }
};
