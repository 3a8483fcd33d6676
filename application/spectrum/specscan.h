#pragma once

// Inside the spectrum library: scans of a spectrum of powers that the
// figures make once a block over every bin, built for the newer processors
// too (spechot.h). The powers are numbers (no NaN); the results are those of
// a plain loop over the bins in order, to the last bit.

// The largest of v[from] .. v[to], and 0 where none is larger or the stretch
// is empty.
double spec_largest(const double *v, long long from, long long to);

// The first k of from .. to with v[k] >= floor, or to + 1 where there is
// none.
long long spec_first_at_least(const double *v, long long from, long long to, double floor);
