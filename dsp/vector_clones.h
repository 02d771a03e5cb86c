// Marks a hot loop to be compiled twice, for AVX2 and for the baseline
// processor; the loader picks the clone the processor can run.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define LC_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define LC_VECTOR_CLONES
#endif
