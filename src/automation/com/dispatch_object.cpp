#include "automation/com/dispatch_object.h"

#include <cstdint>
#include <string>

#include "automation/com/com_failure.h"
#include "automation/com/excep_info.h"
#include "automation/com/utf16.h"
#include "automation/com/value_conversion.h"
#include "automation/com/variant.h"

namespace automation::com {
namespace {

std::uint32_t code_of(HRESULT result) { return static_cast<std::uint32_t>(result); }

// A step that failed: Busy when the server refused it as busy, so that it is
// made again; ArgumentCountRefused when the member takes fewer arguments, so
// that it is asked with fewer; Gone when the server no longer answers.
[[noreturn]] void step_failed(std::string_view step, std::string_view member, HRESULT result) {
  std::string text = failure_text(step, member, code_of(result));
  if (is_busy_refusal(code_of(result))) throw Busy(std::move(text));
  if (result == DISP_E_BADPARAMCOUNT) throw ArgumentCountRefused(std::move(text));
  if (is_server_gone(code_of(result))) throw Gone(std::move(text));
  throw Error(std::move(text));
}

}  // namespace

Value DispatchObject::get_once(std::string_view property) {
  return invoke(property, DISPATCH_PROPERTYGET, {});
}

Value DispatchObject::call_once(std::string_view method, const std::vector<Value>& args) {
  return invoke(method, DISPATCH_METHOD, args);
}

DISPID DispatchObject::member_id(std::string_view name) {
  std::wstring wide = utf16::from_utf8<wchar_t>(name);
  LPOLESTR names[] = {wide.data()};
  DISPID id = DISPID_UNKNOWN;
  const HRESULT result = dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(result)) step_failed("GetIDsOfNames", name, result);
  return id;
}

Value DispatchObject::invoke(std::string_view name, WORD kind, std::span<const Value> args) {
  const DISPID id = member_id(name);
  VariantArguments arguments(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) to_variant(args[i], *arguments.slot(i));
  DISPPARAMS parameters = arguments.parameters();
  Variant result;
  ExcepInfo exception;
  UINT argument_error = 0;
  const HRESULT outcome = dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &parameters,
                                            result.put(), exception.put(), &argument_error);
  // An exception the member raised means it ran, whatever code it carries:
  // never made again.
  if (outcome == DISP_E_EXCEPTION) {
    const std::string description = exception.description();
    throw Error(failure_text("Invoke", name, code_of(outcome), description, exception.code()));
  }
  if (FAILED(outcome)) step_failed("Invoke", name, outcome);
  return from_variant(result.get(), name);
}

}  // namespace automation::com
