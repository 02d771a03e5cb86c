// SPDX-License-Identifier: GPL-3.0-or-later
// Marks a hot loop to be compiled twice, for AVX2 and for the baseline
// processor; the loader picks the clone the processor can run. Not under the
// thread sanitizer: the loader runs the clone selectors before its runtime
// is set up, and the instrumented selectors crash.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define LC_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define LC_VECTOR_CLONES
#endif
