#pragma once

// Inside the spectrum library: what the harmonics' lines leak past their
// ranges into the noise bins and lose to the fundamental's range and the DC
// lobe, for spec_tone_leakage (specleakage.h).

struct SpecLeakageContext;
struct SpecToneLeakage;

// The harmonics of l (power its spectrum of powers): into out their
// harmonicsNoise, harmonicsLost and harmonicsLostDoubt, and
// harmonicUnmeasured where a harmonic's own bin lies in the fundamental's
// range or the DC lobe. out's noise and noiseBins must hold the tone's part
// of the noise bins and their count.
void spec_harmonic_spill(const SpecLeakageContext &l, const double *power, SpecToneLeakage &out);
// Whether a harmonic's own bin (of harmonics 2 .. H of l's ranges) lies in
// the fundamental's range or the DC lobe, as spec_harmonic_spill finds.
bool spec_harmonic_on_fundamental(const SpecLeakageContext &l);
