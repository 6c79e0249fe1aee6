/*
 * Calls DoJavaScript directly through IDispatch and returns what COM answered as JSON, so that a
 * failed call becomes data to look at instead of an exception from the wrapper. The name is looked
 * up first, then the arguments are converted and the method invoked; a failed lookup ends it early
 * with that code alone.
 */
#include "raw_call.h"

#include <ole2.h>

#include <cstdint>
#include <string>

#include "automation/com/bstr.h"
#include "automation/com/com_failure.h"
#include "automation/com/dispatch_object.h"
#include "automation/com/excep_info.h"
#include "automation/com/value_conversion.h"
#include "automation/com/variant.h"

namespace fieldcheck {
namespace {

using namespace automation::com;

std::string hresult(HRESULT result) { return hresult_text(static_cast<std::uint32_t>(result)); }

}  // namespace

json::Value raw_do_javascript(automation::Object& application,
                              const std::vector<automation::Value>& args) {
  auto* dispatch_object = dynamic_cast<DispatchObject*>(&application);
  if (!dispatch_object) return "not a COM object";
  IDispatch* dispatch = dispatch_object->dispatch();
  wchar_t name[] = L"DoJavaScript";
  LPOLESTR names[] = {name};
  DISPID id = DISPID_UNKNOWN;
  const HRESULT found = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(found)) return json::object_of("GetIDsOfNames", hresult(found));
  VariantArguments arguments(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) to_variant(args[i], *arguments.slot(i));
  DISPPARAMS parameters = arguments.parameters();
  Variant result;
  ExcepInfo exception;
  UINT argument_error = 0;
  const HRESULT outcome =
      dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters,
                       result.put(), exception.put(), &argument_error);
  json::Object seen = json::object_of("hresult", hresult(outcome));
  // The exception record is filled in only for this result; another failure code is reported by
  // hresult alone.
  if (outcome == DISP_E_EXCEPTION) {
    seen.emplace_back("excepinfo_code", hresult(static_cast<HRESULT>(exception.code())));
    seen.emplace_back("excepinfo_description", exception.description());
  } else if (SUCCEEDED(outcome)) {
    // The type is recorded as the raw VARIANT tag, before any conversion, so an empty result can
    // be told from an empty string: VT_EMPTY gives 0, VT_BSTR gives 8.
    seen.emplace_back("vartype", static_cast<std::int64_t>(result.get().vt));
    if (result.get().vt == VT_BSTR) seen.emplace_back("text", to_utf8(result.get().bstrVal));
  }
  return seen;
}

}  // namespace fieldcheck
