#pragma once

// Window functions by code, their statistics, and the window-corrected DC and
// AC levels of a block. Plain functions over plain records; no shared state.

// Statistics of one window. length is the block length the window was made
// for; the harmonic analysis reads its parity.
struct SpecWindowStats
{
    double meanSquare; // sum of w^2 / N
    double squaredMean; // mean^2
    double mean; // sum of w / N, the coherent gain
    double enbw; // meanSquare / squaredMean, noise bandwidth in bins
    int lobeBins; // main-lobe width in bins
    int length; // N, or 0 when not known
};

// Distances in bins up to which a window keeps its leakage envelope.
constexpr int SPEC_ENVELOPE_BINS = 64;
// Beyond them, stretches of distance each this much longer than the last,
// enough of them to reach half of any block an int can count.
constexpr double SPEC_OFFSET_FAR_STEP = 1.25;
constexpr int SPEC_OFFSET_FAR_STRETCHES = 80;

// Steps of pi / N a window keeps the cosine and sine of.
constexpr int SPEC_TURNS = 96;

struct SpecWindow
{
    double *coefficients; // N values, owned
    int N;
    SpecWindowStats stats;
    // The cosine-sum terms a0, a1, ... of its value function, not owned.
    const double *terms;
    int termCount;
    // What the window leaks of a tone of amplitude 1 into one bin d or more
    // bins away from it, at most (a power, as spec_fft_power gives it), for
    // d = 0 .. SPEC_ENVELOPE_BINS; and those summed over d and beyond, for one
    // side of the tone. Filled by spec_window_create (spec_tone_envelope).
    double envelope[SPEC_ENVELOPE_BINS + 1];
    double envelopeTail[SPEC_ENVELOPE_BINS + 1];
    // The window divided by its mean, squared, as a sum of exp(i 2 pi m n /
    // N): the coefficient of m and of -m is square[|m|], m below
    // squareTermCount (2 termCount - 1). Filled with the envelope.
    double square[32];
    int squareTermCount;
    // cos and sin of pi / N, for the closed form's runs of angles.
    double stepCos;
    double stepSin;
    // The terms divided by the mean, as the closed form takes them (each
    // one's share of exp(i 2 pi j n / N) for j and -j). Filled with the
    // envelope.
    double kernel[16];
    // The same leakage with the tone's offset e from its nearest bin taken
    // out: a tone leaks sin^2(pi e) times a smooth function of the distance
    // into every bin past its main lobe (the window's terms), so this bounds
    // what a tone near a bin leaks, which the envelope above (the most over
    // every offset) cannot. For d = 0 .. SPEC_ENVELOPE_BINS, 0 below the
    // terms (no bound there); then beyond, on a grid of distances growing
    // by SPEC_OFFSET_FAR_STEP up to half the block: the bound on each
    // stretch, and those summed over the stretch's bins. Tails as above.
    double offsetEnvelope[SPEC_ENVELOPE_BINS + 1];
    double offsetEnvelopeTail[SPEC_ENVELOPE_BINS + 1];
    // A tone half a bin off against on the bin, at its highest bin, in
    // amplitude: the least the highest bin of a line holds of it.
    double scalloping;
    // What white noise leaves in the DC lobe beside DC's own (bins 1 ..
    // lobeBins / 2 + 1) and in as many bins and the last at the top, as
    // spec_noise_moments gives it: mean and variance, 0 where not known.
    double dcLobeNoise[2];
    double topNoise[2];
    double offsetFar[SPEC_OFFSET_FAR_STRETCHES];
    double offsetFarTail[SPEC_OFFSET_FAR_STRETCHES + 1];
    int offsetFarCount;
    // cos and sin of pi m / N for m = 0 .. SPEC_TURNS - 1: the angles of a
    // run of the closed form taken each from its first one alone. Filled with
    // the envelope (turnCount of them, 0 where not filled).
    double turnCos[SPEC_TURNS];
    double turnSin[SPEC_TURNS];
    int turnCount;
    // The window divided by its mean, squared, weighted by the time t = n /
    // N of its samples: the means of w^2 t and w^2 t^2. A tone's frequency
    // and phase errors spread over the spectrum by these.
    double timeMoment1;
    double timeMoment2;
};

// Value functions, periodic form: x = 2*pi*i/N. The parameter is read by none.
double spec_win_rect(int i, int N, int param);
double spec_win_hann(int i, int N, int param);
double spec_win_hamming(int i, int N, int param);
double spec_win_blackman_exact(int i, int N, int param);
double spec_win_blackman(int i, int N, int param);
double spec_win_bh4(int i, int N, int param);
double spec_win_bh7(int i, int N, int param);
double spec_win_blackman_nuttall(int i, int N, int param);

// Null for a code without a window, for N < 2, or when memory runs out.
SpecWindow *spec_window_create(int code, int param, int N);
// The main-lobe width in bins of the window of a code, 0 for a code without
// one: what spec_window_params gives as lobeBins, without making the window.
int spec_window_lobe_bins(int code);
void spec_window_free(SpecWindow *window);

int spec_window_size(const SpecWindow *window);
double spec_window_mean(const SpecWindow *window);
double spec_window_mean_square(const SpecWindow *window);
const SpecWindowStats *spec_window_params(const SpecWindow *window);

// dst[i] = w[i] * src[i] (dst may equal src).
int spec_window_apply(const double *src, const SpecWindow *window, double *dst);
// dst[i] = w[i] * src[i] / mean, so a tone keeps its amplitude in the spectrum.
int spec_window_apply_norm(const double *src, const SpecWindow *window, double *dst);

// dc: the window-weighted mean; ac: the window-corrected RMS without the DC
// part. work holds N doubles and must not overlap x when ac is asked for.
int spec_acdc_estimate(const double *x, const SpecWindow *window, double *work, double *dc,
                       double *ac);

// spec_acdc_estimate and spec_window_apply_norm of one block in two passes
// over it and without a work buffer: the same dc, ac and dst. dst must not
// overlap x. SPEC_BAD_ARGUMENT also for a block holding a sample that is not
// finite; then nothing is stored in dc or ac.
int spec_acdc_apply_norm(const double *x, const SpecWindow *window, double *dst, double *dc,
                         double *ac);

// How much two tones from .. to bins apart (either sign) mix in the window's
// sum of squares at most, against what one tone puts there alone: the
// response of the window's square at that distance over its sum, 1 at most.
// 1 for a window without its terms or a range that is not finite.
double spec_window_mixing(const SpecWindow *window, double from, double to);
// A bound on spec_window_mixing at a distance of at least distance bins
// from the window's leakage envelope alone, which costs no closed form: the
// window's square is the window times a tone on a bin, which a tone that
// far leaks into at most as the envelope has it.
double spec_window_mixing_bound(const SpecWindow *window, double distance);
// The distance (in bins, within 0 .. N/2) from which on that bound stays at
// or below limit: it falls with the distance, so that only tones nearer
// than this need it. Infinite where it never gets that low, or for a window
// without its terms or a limit that is not above 0.
double spec_window_mixing_reach(const SpecWindow *window, double limit);
