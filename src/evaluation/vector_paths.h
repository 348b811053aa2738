// Which vector paths this build compiles into the evaluation.
//
// Every vector path has a portable one beside it that gives the same results.
// VOREL_PORTABLE compiles only the portable paths, VOREL_NO_AVX2 keeps SSE2
// but leaves out the AVX2 kernel: configurations that run the whole suite on
// the paths a machine would otherwise never take.
#pragma once

#if defined(__SSE2__) && !defined(VOREL_PORTABLE)
#define VOREL_HAVE_SSE2 1
#endif

// AVX2 only on 64-bit builds: the 32-bit Windows build keeps SSE2 as its
// baseline and never needs a 32-byte aligned stack.
#if defined(VOREL_HAVE_SSE2) && defined(__x86_64__) && !defined(VOREL_NO_AVX2)
#define VOREL_HAVE_AVX2 1
#endif
