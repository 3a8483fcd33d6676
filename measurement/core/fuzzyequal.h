#pragma once

#include <QtGlobal>

namespace TkMeas {

// The comparison of every double-valued setting: equal when both are within
// 1e-12 of zero, or when their difference times 1e12 does not exceed the
// smaller magnitude (Qt's qFuzzyIsNull and qFuzzyCompare for doubles).
inline bool fuzzyEqual(double a, double b)
{
    return (qFuzzyIsNull(a) && qFuzzyIsNull(b)) || qFuzzyCompare(a, b);
}

} // namespace TkMeas
