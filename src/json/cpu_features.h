// What the processor offers beyond the build's baseline, asked once.
#pragma once

#if defined(__x86_64__) || defined(_M_X64)
#define JSON_X86_64 1
#endif

// Functions that use AVX2 where the build's baseline is SSE2: GCC and clang
// need them marked; MSVC emits any intrinsic it is given.
#if defined(JSON_X86_64) && (defined(__GNUC__) || defined(__clang__))
#define JSON_TARGET_AVX2 __attribute__((target("avx2")))
#define JSON_TARGET_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt")))
#else
#define JSON_TARGET_AVX2
#define JSON_TARGET_AVX512
#endif

namespace json::detail {

// Whether the processor and the system support AVX2 (its 256-bit registers
// saved across thread switches included).
bool has_avx2();

// Whether they support AVX-512 with byte and word operations, byte
// permutes and byte compression (F, BW, VBMI, VBMI2), their state saved
// across thread switches included.
bool has_avx512_vbmi2();

}  // namespace json::detail
