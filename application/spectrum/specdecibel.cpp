#include "application/spectrum/specdecibel.h"

#include "application/spectrum/spechot.h"
#include "application/spectrum/specstatus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// ln 2 split so that e * ln2Hi is exact for every exponent of a double.
constexpr double ln2Hi = 6.93147180369123816490e-01;
constexpr double ln2Lo = 1.90821492927058770002e-10;
constexpr double dbPerNeper = 8.6858896380650365530; // 20 / ln 10
constexpr double sqrtHalf = 0.70710678118654752440;
constexpr double smallestNormal = 2.2250738585072014e-308;

SPEC_INLINE std::uint64_t bitsOf(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

SPEC_INLINE double fromBits(std::uint64_t b)
{
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// ln q for a finite q > 0, in straight-line code that vectorises: q = 2^e m
// with m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh(s), s = (m - 1) / (m + 1),
// |s| <= 0.1716, by its series to s^19 (the next term is below 2^-55 of s).
// Other values give garbage that the caller replaces.
SPEC_INLINE double lnPositive(double q)
{
    const bool subnormal = q < smallestNormal;
    const double scaled = subnormal ? q * 0x1p54 : q;
    const std::uint64_t b = bitsOf(scaled);
    // The biased exponent as a double without an integer conversion, which
    // AVX2 has none of for 64-bit lanes: its bits in the mantissa of 2^52.
    double e = fromBits(0x4330000000000000ULL | (b >> 52)) - 4503599627370496.0 - 1023.0;
    e = subnormal ? e - 54.0 : e;
    double m = fromBits((b & 0x000FFFFFFFFFFFFFULL) | 0x3FE0000000000000ULL); // [0.5, 1)
    const bool low = m < sqrtHalf;
    m = low ? m + m : m;
    e = low ? e : e + 1.0;
    const double s = (m - 1.0) / (m + 1.0);
    const double z = s * s;
    double p = 1.0 / 19;
    p = p * z + 1.0 / 17;
    p = p * z + 1.0 / 15;
    p = p * z + 1.0 / 13;
    p = p * z + 1.0 / 11;
    p = p * z + 1.0 / 9;
    p = p * z + 1.0 / 7;
    p = p * z + 1.0 / 5;
    p = p * z + 1.0 / 3;
    // 2s + 2s z p: the leading term alone carries its rounding.
    const double lnM = 2.0 * s + 2.0 * s * (z * p);
    return (e * ln2Hi + lnM) + e * ln2Lo;
}

// db[k] = scale * ln(v[k] * inverse), for powers with inverse applied twice
// (its square alone could overflow or vanish): 20 / ln 10 for amplitudes,
// half of it for powers.
template<bool squared>
SPEC_INLINE void toDb(const double *v, int count, double inverse, double scale, double *db)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    for (int k = 0; k < count; ++k) {
        const double q = squared ? v[k] * inverse * inverse : v[k] * inverse;
        double r = scale * lnPositive(q);
        r = q == 0.0 ? -infinity : r;
        r = q == infinity ? infinity : r;
        r = q >= 0.0 ? r : notANumber;
        db[k] = r;
    }
}

constexpr double ln2 = 0.69314718055994530942;
constexpr double largestFinite = std::numeric_limits<double>::max();

// Whether a quotient is no normal number: zero, subnormal, infinite, NaN or
// negative.
SPEC_INLINE long long unusualQuotient(double q)
{
    return static_cast<long long>(!(q >= smallestNormal))
            | static_cast<long long>(!(q <= largestFinite));
}

// Whether every quotient v[k] * inverse is a normal number.
SPEC_INLINE bool allNormal(const double *v, int count, double inverse)
{
    long long unusual = 0;
    for (int k = 0; k < count; ++k)
        unusual |= unusualQuotient(v[k] * inverse);
    return unusual == 0;
}

// scale * ln(v[k] * inverse) for quotients that are normal numbers, to
// within 1e-10 dB for scale = 10 / ln 10: ln m by its series to s^11 (the
// rest is below 1.8e-11), the exponent by a rounded scale * ln 2 (below
// 1.5e-12 dB for every exponent). Straight-line code without selects; with
// checked, true when some quotient was no normal number, whose level is
// then garbage.
template<bool checked>
SPEC_INLINE bool toDbPlotted(const double *v, int count, double inverse, double scale, double *db)
{
    // q = 2^e m, m in [sqrt(1/2), sqrt(2)): the bits of q moved so that the
    // exponent field counts from sqrt(1/2), the mantissa put back after it.
    constexpr std::uint64_t shift = 0x3FF0000000000000ULL - 0x3FE6A09E667F3BCDULL;
    constexpr std::uint64_t sqrtHalfBits = 0x3FE6A09E667F3BCDULL;
    const double twiceScale = 2.0 * scale;
    const double perExponent = scale * ln2;
    long long unusual = 0;
    for (int k = 0; k < count; ++k) {
        const double q = v[k] * inverse;
        if (checked)
            unusual |= unusualQuotient(q);
        const std::uint64_t b = bitsOf(q) + shift;
        const double e
                = fromBits(0x4330000000000000ULL | (b >> 52)) - (4503599627370496.0 + 1023.0);
        const double m = fromBits((b & 0x000FFFFFFFFFFFFFULL) + sqrtHalfBits);
        const double s = (m - 1.0) / (m + 1.0);
        const double z = s * s;
        double p = 1.0 / 11;
        p = p * z + 1.0 / 9;
        p = p * z + 1.0 / 7;
        p = p * z + 1.0 / 5;
        p = p * z + 1.0 / 3;
        const double a = twiceScale * s;
        db[k] = e * perExponent + (a + a * (z * p));
    }
    return unusual != 0;
}

bool usableReference(double reference)
{
    return std::isfinite(reference) && reference > 0.0;
}

} // namespace

SPEC_HOT
int spec_amp_to_db(const double *amp, int count, double reference, double *db)
{
    if (!amp || !db || count < 0 || !usableReference(reference))
        return SPEC_BAD_ARGUMENT;
    toDb<false>(amp, count, 1.0 / reference, dbPerNeper, db);
    return SPEC_OK;
}

SPEC_HOT
int spec_power_to_db(const double *power, int count, double reference, double *db)
{
    if (!power || !db || count < 0 || !usableReference(reference))
        return SPEC_BAD_ARGUMENT;
    const double inverse = 1.0 / reference;
    const double scale = 0.5 * dbPerNeper;
    const double inverseSquared = inverse * inverse;
    if (!(inverseSquared >= smallestNormal && inverseSquared <= largestFinite)) {
        toDb<true>(power, count, inverse, scale, db);
        return SPEC_OK;
    }
    // In stretches: one holding a zero, a subnormal, an infinite or a NaN
    // level takes the exact path. Apart from the powers, the levels are
    // written straight and done again where needed; in place, the stretch
    // is looked over first.
    constexpr int stretch = 512;
    for (int first = 0; first < count; first += stretch) {
        const int n = std::min(stretch, count - first);
        const double *v = power + first;
        double *out = db + first;
        bool exact;
        if (db == power) {
            exact = !allNormal(v, n, inverseSquared);
            if (!exact)
                toDbPlotted<false>(v, n, inverseSquared, scale, out);
        } else {
            exact = toDbPlotted<true>(v, n, inverseSquared, scale, out);
        }
        if (exact)
            toDb<true>(v, n, inverse, scale, out);
    }
    return SPEC_OK;
}
