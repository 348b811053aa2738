// Which vector paths this build compiles, for every folder of the engine and
// for the strategy library.
//
// src/simd/ holds every line of the project that uses a vector intrinsic or
// a vector type: the SSE2 paths (also compiled as 128-bit WebAssembly SIMD),
// the AVX2 ones, and the generic byte vectors of the compiler. Each of its
// files serves the folder whose portable files include it, named in its own
// header comment, and may include that folder's headers (and what that
// folder may include); the portable files call it through small functions
// and classes under VOREL_HAVE_SSE2 / VOREL_HAVE_AVX2. Implementations that
// must inline into a hot loop are headers here; the rest are sources.
//
// Every vector path has a portable one beside it that gives the same results.
// VOREL_PORTABLE compiles only the portable paths, VOREL_NO_AVX2 keeps SSE2
// but leaves out the AVX2 kernel: configurations that run the whole suite on
// the paths a machine would otherwise never take.
#pragma once

#if defined(__SSE2__) && !defined(VOREL_PORTABLE)
#define VOREL_HAVE_SSE2 1
#endif

// The SSE2 paths compiled as 128-bit WebAssembly SIMD: where the translation
// of an SSE2 intrinsic is a long sequence, a *_wasm.h file of src/simd/
// gives the same result in the WebAssembly instructions themselves.
#if defined(VOREL_HAVE_SSE2) && defined(__wasm_simd128__)
#define VOREL_HAVE_WASM_SIMD 1
#endif

// AVX2 only on 64-bit builds: the 32-bit Windows build keeps SSE2 as its
// baseline and never needs a 32-byte aligned stack.
#if defined(VOREL_HAVE_SSE2) && defined(__x86_64__) && !defined(VOREL_NO_AVX2)
#define VOREL_HAVE_AVX2 1
// Code for AVX2 carries the target attribute function by function, so that
// nothing compiled for it can leak into code that runs on other processors;
// call it only when processor_has_avx2() (evaluation/partition_kernels.h).
#define VOREL_AVX2 __attribute__((target("avx2")))
#endif
