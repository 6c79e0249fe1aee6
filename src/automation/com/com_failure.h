// Texts for failed COM calls. Portable so that their wording is tested
// everywhere; only the Windows backend uses them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace automation::com {

// "0x800706BA (RPC_S_SERVER_UNAVAILABLE)", or the hex alone for codes
// without a well-known name. Never the localised system text.
std::string hresult_text(std::uint32_t hresult);

// True for the two codes with which COM reports that the server refused a
// call because it is busy (its message filter rejected it or asked to retry
// later): the call did not run.
bool is_busy_refusal(std::uint32_t hresult);

// True for the codes with which COM reports that the server is gone: it
// quit or crashed (also in the middle of the call), or the object's proxy
// was disconnected from it. No later call through the proxy can reach it.
bool is_server_gone(std::uint32_t hresult);

// What a failed IDispatch step reports. `step` names the COM call
// ("GetIDsOfNames", "Invoke"), `member` the property or method. A non-empty
// `description` from the callee's EXCEPINFO (a host's script error) is the
// whole text; otherwise the text names the step, the member and the HRESULT,
// and the EXCEPINFO code when there is one.
std::string failure_text(std::string_view step, std::string_view member, std::uint32_t hresult,
                         std::string_view description = {}, std::uint32_t exception_code = 0);

}  // namespace automation::com
