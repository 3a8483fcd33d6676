#include "application/spectrum/specscan.h"

#include "application/spectrum/spechot.h"

#include <cstring>

namespace {

// Four doubles at a time: the compiler does not vectorise a running
// largest by itself.
typedef double Vec4 __attribute__((vector_size(4 * sizeof(double))));

SPEC_INLINE void load4(Vec4 &v, const double *p)
{
    std::memcpy(&v, p, sizeof v);
}

// The larger of a and b, a where b is not larger (as std::max(a, b)), lane
// by lane.
SPEC_INLINE void keepLarger(Vec4 &a, const Vec4 &b)
{
    a = a < b ? b : a;
}

} // namespace

SPEC_HOT
double spec_largest(const double *v, long long from, long long to)
{
    // Each lane keeps the largest of its bins; the largest of numbers is
    // the same in any order.
    Vec4 largest = {0.0, 0.0, 0.0, 0.0};
    long long k = from;
    for (; k + 4 <= to + 1; k += 4) {
        Vec4 x;
        load4(x, v + k);
        keepLarger(largest, x);
    }
    double result = 0.0;
    for (int lane = 0; lane < 4; ++lane)
        result = result < largest[lane] ? largest[lane] : result;
    for (; k <= to; ++k)
        result = result < v[k] ? v[k] : result;
    return result;
}

SPEC_HOT
long long spec_first_at_least(const double *v, long long from, long long to, double floor)
{
    // Sixteen bins at a time are looked over first: most hold none.
    constexpr int block = 16;
    const Vec4 level = {floor, floor, floor, floor};
    long long k = from;
    for (; k + block <= to + 1; k += block) {
        Vec4 a, b, c, d;
        load4(a, v + k);
        load4(b, v + k + 4);
        load4(c, v + k + 8);
        load4(d, v + k + 12);
        const auto any = (a >= level) | (b >= level) | (c >= level) | (d >= level);
        if (any[0] | any[1] | any[2] | any[3])
            break;
    }
    for (; k <= to; ++k) {
        if (v[k] >= floor)
            return k;
    }
    return to + 1;
}
