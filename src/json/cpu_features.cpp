/*
 * Asks the processor, and where needed the operating system, which vector instruction sets can be
 * used. Each public query runs its probe on the first call and keeps the answer in a
 * function-local static, whose initialization is thread-safe. GCC and clang builds use compiler
 * builtins, MSVC builds read CPUID directly, and other targets answer false.
 */
#include "json/cpu_features.h"

#if defined(JSON_X86_64) && defined(_MSC_VER) && !defined(__clang__)
#include <immintrin.h>
#include <intrin.h>
#endif

namespace json::detail {
namespace {

bool ask_for_ssse3() {
#if defined(JSON_X86_64) && (defined(__GNUC__) || defined(__clang__))
  // Needed before the query below in case a caller runs ahead of the program's constructors.
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") != 0;
#elif defined(JSON_X86_64) && defined(_MSC_VER)
  int registers[4];
  __cpuid(registers, 1);
  return (registers[2] & (1 << 9)) != 0;  // SSSE3
#else
  return false;
#endif
}

bool ask_for_avx2() {
#if defined(JSON_X86_64) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
#elif defined(JSON_X86_64) && defined(_MSC_VER)
  int registers[4];
  __cpuid(registers, 0);
  // Leaf 7 is read below, so the highest supported leaf has to be checked first.
  if (registers[0] < 7) return false;
  __cpuid(registers, 1);
  constexpr int kOsSavesState = 1 << 27;  // OSXSAVE
  constexpr int kAvx = 1 << 28;
  // This test must precede _xgetbv, which faults unless the system has enabled XSAVE.
  if ((registers[2] & (kOsSavesState | kAvx)) != (kOsSavesState | kAvx)) return false;
  constexpr unsigned kXmmAndYmm = 0x6;  // the system saves both halves
  if ((_xgetbv(0) & kXmmAndYmm) != kXmmAndYmm) return false;
  __cpuidex(registers, 7, 0);
  return (registers[1] & (1 << 5)) != 0;  // AVX2
#else
  return false;
#endif
}

bool ask_for_avx512_vbmi2() {
#if defined(JSON_X86_64) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
         __builtin_cpu_supports("avx512vbmi") != 0 && __builtin_cpu_supports("avx512vbmi2") != 0;
#elif defined(JSON_X86_64) && defined(_MSC_VER)
  // Beyond AVX2 itself, this establishes that leaf 7 exists and that _xgetbv may be executed, both
  // relied on below.
  if (!ask_for_avx2()) return false;
  constexpr unsigned kOpmaskAndZmm = 0xE6;  // the system saves k0-k7 and all of zmm0-zmm31
  if ((_xgetbv(0) & kOpmaskAndZmm) != kOpmaskAndZmm) return false;
  int registers[4];
  __cpuidex(registers, 7, 0);
  const bool f_and_bw = (registers[1] & (1 << 16)) != 0 && (registers[1] & (1 << 30)) != 0;
  // These two bits are in ECX, registers[2], while F and BW are in EBX, registers[1].
  const bool vbmi_and_vbmi2 = (registers[2] & (1 << 1)) != 0 && (registers[2] & (1 << 6)) != 0;
  return f_and_bw && vbmi_and_vbmi2;
#else
  return false;
#endif
}

}  // namespace

bool has_avx512_vbmi2() noexcept {
  static const bool answer = ask_for_avx512_vbmi2();
  return answer;
}

bool has_ssse3() noexcept {
  static const bool answer = ask_for_ssse3();
  return answer;
}

bool has_avx2() noexcept {
  static const bool answer = ask_for_avx2();
  return answer;
}

}  // namespace json::detail
