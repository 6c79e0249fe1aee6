/*
 * Turns late-bound COM calls into calls on the host's Surface and its answers back into VARIANTs.
 * A caller asks GetIDsOfNames for a member's number and passes it to Invoke, which converts the
 * arguments, runs the member and packs the result; both methods rely on the order of the kind's
 * member table. An answer that is itself an object becomes a new dispatch object over the same
 * Surface, which is how a caller gets from the application to a document. Host errors and standard
 * exceptions end in Invoke as HRESULTs, since no C++ exception may cross a COM boundary.
 */
#include "windows/surface_dispatch.h"

#include <cwctype>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "automation/com/bstr.h"
#include "automation/com/variant.h"

namespace standin::windows_door {
namespace {

using automation::com::Bstr;
using automation::com::Variant;

// Automation names match without regard to case, as in Illustrator's own
// type library. Member names are ASCII.
bool same_name(const wchar_t* asked, std::string_view name) {
  for (const char letter : name) {
    // The terminator is tested first, so a shorter name such as "nam" asked against "Name" ends
    // here and nothing past it is read.
    if (*asked == L'\0' || std::towlower(*asked) != std::towlower(static_cast<wint_t>(letter)))
      return false;
    ++asked;
  }
  return *asked == L'\0';
}

// Numbers start at 1 because 0 is DISPID_VALUE, the default member: DoJavaScript, at index 1, gets
// 2, and Invoke subtracts the one again.
DISPID dispid_of(std::size_t index) { return static_cast<DISPID>(index + 1); }

// An argument as the host takes it; nothing for a type no member takes.
std::optional<Value> argument_value(VARIANT& argument) {
  Variant direct;
  // Follows VT_BYREF, so the switch below sees plain types even when a script passes a variable by
  // reference.
  if (FAILED(VariantCopyInd(direct.put(), &argument))) return std::nullopt;
  VARIANT& value = direct.get();
  switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
      return Value{};
    case VT_BOOL:
      return Value{value.boolVal != VARIANT_FALSE};
    case VT_BSTR:
      return Value{automation::com::to_utf8(value.bstrVal)};
    case VT_ERROR:
      // How COM marks an optional argument the caller left out.
      if (value.scode == DISP_E_PARAMNOTFOUND) return Value{};
      return std::nullopt;
    default:
      break;
  }
  Variant number;
  // Integers and other numeric types meet here as doubles: a VT_I4 of 2 becomes 2.0. What COM
  // cannot convert counts as a mismatch.
  if (FAILED(VariantChangeType(number.put(), &value, 0, VT_R8))) return std::nullopt;
  return Value{number.get().dblVal};
}

void report_failure(EXCEPINFO* exception, const char* text) noexcept {
  if (!exception) return;
  *exception = EXCEPINFO{};
  exception->scode = E_FAIL;
  try {
    // Detached because the caller of Invoke frees the strings in EXCEPINFO.
    exception->bstrSource = Bstr("Illustrator stand-in").detach();
    exception->bstrDescription = Bstr(text).detach();
  } catch (...) {
    // The code alone still tells the caller the call failed.
  }
}

}  // namespace

IDispatch* SurfaceDispatch::create(Surface& surface, ObjectId object, const ObjectKind& kind) {
  return new SurfaceDispatch(surface, object, kind);
}

HRESULT SurfaceDispatch::QueryInterface(REFIID interface_id, void** object) {
  if (!object) return E_POINTER;
  if (interface_id == IID_IUnknown || interface_id == IID_IDispatch) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG SurfaceDispatch::AddRef() { return ++references_; }

ULONG SurfaceDispatch::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT SurfaceDispatch::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT SurfaceDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT SurfaceDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids) return E_POINTER;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (count == 0) return S_OK;
  const auto& members = kind_.members;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (same_name(names[0], members[i].name)) {
      // With further names asked, this number is still filled in while the others stay
      // DISPID_UNKNOWN.
      ids[0] = dispid_of(i);
      // No member has named parameters.
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT SurfaceDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                VARIANT* result, EXCEPINFO* exception, UINT* argument_error) {
  // The lower bound also catches DISPID_UNKNOWN, which is -1, before the cast to an unsigned type.
  if (id < 1 || static_cast<std::size_t>(id) > kind_.members.size()) return DISP_E_MEMBERNOTFOUND;
  const DISPPARAMS none{};
  try {
    return invoke_member(kind_.members[static_cast<std::size_t>(id) - 1], flags,
                         parameters ? *parameters : none, result, argument_error);
  } catch (const HostArgumentCount&) {
    return DISP_E_BADPARAMCOUNT;
  } catch (const HostError& error) {
    report_failure(exception, error.what());
  } catch (const std::bad_alloc&) {
    // Handled ahead of std::exception, the base of bad_alloc, so that no error text is allocated
    // when memory has run out.
    return E_OUTOFMEMORY;
  } catch (const std::exception& error) {
    report_failure(exception, error.what());
  }
  return DISP_E_EXCEPTION;
}

HRESULT SurfaceDispatch::invoke_member(const Member& member, WORD flags,
                                       const DISPPARAMS& parameters, VARIANT* result,
                                       UINT* argument_error) {
  if (parameters.cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  Value value;
  if (member.kind == Member::Kind::property) {
    // A bit test, not equality, as script callers may set the method and property-get flags
    // together.
    if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    if (parameters.cArgs != 0) return DISP_E_BADPARAMCOUNT;
    value = surface_.get(object_, member.name);
  } else {
    if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    // DoJavaScript, with one required and two optional arguments, takes one to three.
    if (parameters.cArgs < member.argument_count ||
        parameters.cArgs > member.argument_count + member.optional_count) {
      return DISP_E_BADPARAMCOUNT;
    }
    std::vector<Value> arguments;
    // COM passes arguments last first.
    for (UINT i = parameters.cArgs; i-- > 0;) {
      auto argument = argument_value(parameters.rgvarg[i]);
      if (!argument) {
        // COM wants the index within rgvarg, which is the reversed order, not the argument's
        // position in the call.
        if (argument_error) *argument_error = i;
        return DISP_E_TYPEMISMATCH;
      }
      arguments.push_back(std::move(*argument));
    }
    value = surface_.call(object_, member.name, std::move(arguments));
  }
  if (result) {
    // Initialised rather than cleared: the caller's VARIANT may hold garbage that must not be
    // freed.
    VariantInit(result);
    put_result(member, std::move(value), *result);
  }
  return S_OK;
}

void SurfaceDispatch::put_result(const Member& member, Value value, VARIANT& result) {
  std::visit(
      [&](auto& held) {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Held, std::monostate>) {
          result.vt = VT_EMPTY;
        } else if constexpr (std::is_same_v<Held, bool>) {
          result.vt = VT_BOOL;
          result.boolVal = held ? VARIANT_TRUE : VARIANT_FALSE;
        } else if constexpr (std::is_same_v<Held, double>) {
          result.vt = VT_R8;
          result.dblVal = held;
        } else if constexpr (std::is_same_v<Held, std::string>) {
          // The pointer is stored before the type: if the allocation throws, the result is still
          // VT_EMPTY and nobody frees a bad pointer.
          result.bstrVal = Bstr(held).detach();
          result.vt = VT_BSTR;
        } else {
          if (!member.gives) throw HostError(std::string(member.name) + " gave an object");
          result.pdispVal = create(surface_, held.id, *member.gives);
          result.vt = VT_DISPATCH;
        }
      },
      value);
}

}  // namespace standin::windows_door
