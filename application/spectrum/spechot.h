#pragma once

// The per-block loops are built three times on x86-64: for the baseline the
// program is compiled for, with AVX2 and FMA, and with AVX-512 (eight
// doubles a step), chosen at load time by the processor at hand. With
// contraction off (see CMakeLists.txt) none fuses a multiply with an add.
// The tests run the variant of the processor they run on, and none other.
// Helpers of those loops are inlined into them (SPEC_INLINE): a helper left
// on its own would be built for the baseline only.
// Clang would need the attribute on every declaration as well; its builds
// (the sanitizer one) keep the baseline loops.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__linux__)
#define SPEC_HOT __attribute__((target_clones("default", "arch=x86-64-v3", "arch=x86-64-v4")))
#define SPEC_INLINE __attribute__((always_inline)) inline
#else
#define SPEC_HOT
#define SPEC_INLINE inline
#endif
