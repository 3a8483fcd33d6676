#pragma once

// The spectrum math of the waveform view: windows, real FFT, fundamental,
// harmonic figures and the phase of one frequency. Functions carry the prefix
// spec_ (for spectrum) and records the prefix Spec; records come from
// ..._create and go back to the matching ..._free.
#include "application/spectrum/specdclobe.h"
#include "application/spectrum/specdecibel.h"
#include "application/spectrum/specenvelope.h"
#include "application/spectrum/specfft.h"
#include "application/spectrum/specgoertzel.h"
#include "application/spectrum/specharmonics.h"
#include "application/spectrum/specleakage.h"
#include "application/spectrum/specmodel.h"
#include "application/spectrum/specnoise.h"
#include "application/spectrum/specphase.h"
#include "application/spectrum/specseparate.h"
#include "application/spectrum/specspur.h"
#include "application/spectrum/specstatus.h"
#include "application/spectrum/spectone.h"
#include "application/spectrum/spectonefit.h"
#include "application/spectrum/spectonelevels.h"
#include "application/spectrum/specwindow.h"
