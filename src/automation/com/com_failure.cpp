#include "automation/com/com_failure.h"

#include <array>
#include <cstdio>

namespace automation::com {
namespace {

struct KnownCode {
  std::uint32_t code;
  const char* name;
};

// The codes a client of an out-of-process automation server meets in
// practice: the host gone, busy or refusing, a member it lacks.
constexpr std::array kKnownCodes{
    KnownCode{0x80004001, "E_NOTIMPL"},
    KnownCode{0x80004002, "E_NOINTERFACE"},
    KnownCode{0x80004003, "E_POINTER"},
    KnownCode{0x80004005, "E_FAIL"},
    KnownCode{0x8000FFFF, "E_UNEXPECTED"},
    KnownCode{0x80070005, "E_ACCESSDENIED"},
    KnownCode{0x8007000E, "E_OUTOFMEMORY"},
    KnownCode{0x80070057, "E_INVALIDARG"},
    KnownCode{0x80020003, "DISP_E_MEMBERNOTFOUND"},
    KnownCode{0x80020005, "DISP_E_TYPEMISMATCH"},
    KnownCode{0x80020006, "DISP_E_UNKNOWNNAME"},
    KnownCode{0x80020009, "DISP_E_EXCEPTION"},
    KnownCode{0x8002000E, "DISP_E_BADPARAMCOUNT"},
    KnownCode{0x800401E3, "MK_E_UNAVAILABLE"},
    KnownCode{0x800401F0, "CO_E_NOTINITIALIZED"},
    KnownCode{0x800401F3, "CO_E_CLASSSTRING"},
    KnownCode{0x800401FD, "CO_E_OBJNOTCONNECTED"},
    KnownCode{0x80040154, "REGDB_E_CLASSNOTREG"},
    KnownCode{0x80010001, "RPC_E_CALL_REJECTED"},
    KnownCode{0x80010105, "RPC_E_SERVERFAULT"},
    KnownCode{0x80010108, "RPC_E_DISCONNECTED"},
    KnownCode{0x8001010A, "RPC_E_SERVERCALL_RETRYLATER"},
    KnownCode{0x8001010E, "RPC_E_WRONG_THREAD"},
    KnownCode{0x8001011F, "RPC_E_CALL_CANCELED"},
    KnownCode{0x800706BA, "RPC_S_SERVER_UNAVAILABLE"},
    KnownCode{0x800706BE, "RPC_S_CALL_FAILED"},
    KnownCode{0x800706BF, "RPC_S_CALL_FAILED_DNE"},
};

constexpr std::uint32_t kCallRejected = 0x80010001;          // RPC_E_CALL_REJECTED
constexpr std::uint32_t kServerCallRetryLater = 0x8001010A;  // RPC_E_SERVERCALL_RETRYLATER

constexpr std::uint32_t kServerGoneCodes[] = {
    0x80010007,  // RPC_E_SERVER_DIED
    0x80010012,  // RPC_E_SERVER_DIED_DNE
    0x80010108,  // RPC_E_DISCONNECTED
    0x800401FD,  // CO_E_OBJNOTCONNECTED
    0x800706BA,  // RPC_S_SERVER_UNAVAILABLE
    0x800706BE,  // RPC_S_CALL_FAILED
    0x800706BF,  // RPC_S_CALL_FAILED_DNE
};

}  // namespace

// Adding a code here makes its calls repeat, so it must be one that proves the call never ran.
bool is_busy_refusal(std::uint32_t hresult) {
  return hresult == kCallRejected || hresult == kServerCallRetryLater;
}

bool is_server_gone(std::uint32_t hresult) {
  for (const std::uint32_t gone : kServerGoneCodes) {
    if (gone == hresult) return true;
  }
  return false;
}

// 0x80010001 gives "0x80010001 (RPC_E_CALL_REJECTED)". Zero padding keeps eight digits, so 1 would
// give "0x00000001"; the ten characters and the terminator fit the buffer.
std::string hresult_text(std::uint32_t hresult) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(hresult));
  std::string text = hex;
  for (const auto& known : kKnownCodes) {
    if (known.code == hresult) return text + " (" + known.name + ")";
  }
  return text;
}

std::string failure_text(std::string_view step, std::string_view member, std::uint32_t hresult,
                         std::string_view description, std::uint32_t exception_code) {
  // The callee's own words replace everything, codes included.
  if (!description.empty()) return std::string(description);
  std::string text = std::string(step) + " of " + std::string(member) + " failed: HRESULT " +
                     hresult_text(hresult);
  // Zero means no exception code. With step Invoke, HRESULT 0x80020009 and exception code
  // 0x80004005, the text ends "HRESULT 0x80020009 (DISP_E_EXCEPTION), exception code 0x80004005
  // (E_FAIL)".
  if (exception_code != 0) text += ", exception code " + hresult_text(exception_code);
  return text;
}

}  // namespace automation::com
