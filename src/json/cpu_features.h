// What the processor offers beyond the build's baseline, asked once.
#pragma once

#if defined(__x86_64__) || defined(_M_X64)
#define JSON_X86_64 1
#endif

// The kernels of each instruction set are compiled in a file of their own,
// between JSON_BEGIN_AVX2 (or _SSSE3, _AVX512) and JSON_END_TARGET, which mark every
// function in between for that set where the build's baseline is SSE2, so
// that a kernel's vector operations inline into its loop. GCC and clang need
// the mark; MSVC emits any intrinsic it is given. Standard headers are
// included before the mark: their inline functions must not be compiled for
// a wider set in one file and shared with the others.
// clang-format off
#if defined(JSON_X86_64) && defined(__clang__)
#define JSON_BEGIN_SSSE3 _Pragma("clang attribute push(__attribute__((target(\"ssse3\"))), apply_to = function)")
#define JSON_BEGIN_AVX2 _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define JSON_BEGIN_AVX512 _Pragma("clang attribute push(__attribute__((target(\"avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt\"))), apply_to = function)")
#define JSON_END_TARGET _Pragma("clang attribute pop")
#elif defined(JSON_X86_64) && defined(__GNUC__)
#define JSON_BEGIN_SSSE3 _Pragma("GCC push_options") _Pragma("GCC target(\"ssse3\")")
#define JSON_BEGIN_AVX2 _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define JSON_BEGIN_AVX512 _Pragma("GCC push_options") _Pragma("GCC target(\"avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt\")")
#define JSON_END_TARGET _Pragma("GCC pop_options")
#else
#define JSON_BEGIN_SSSE3
#define JSON_BEGIN_AVX2
#define JSON_BEGIN_AVX512
#define JSON_END_TARGET
#endif
// clang-format on

// For a large step that runs once per block, which the compiler would
// otherwise leave as a call.
#if defined(_MSC_VER) && !defined(__clang__)
#define JSON_ALWAYS_INLINE __forceinline
#else
#define JSON_ALWAYS_INLINE inline __attribute__((always_inline))
#endif

namespace json::detail {

// Whether the processor supports SSSE3's byte shuffles.
bool has_ssse3() noexcept;

// Whether the processor and the system support AVX2 (its 256-bit registers
// saved across thread switches included).
bool has_avx2() noexcept;

// Whether they support AVX-512 with byte and word operations, byte
// permutes and byte compression (F, BW, VBMI, VBMI2), their state saved
// across thread switches included.
bool has_avx512_vbmi2() noexcept;

}  // namespace json::detail
