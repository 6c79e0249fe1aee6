/*
 * Converts call arguments into VARIANTs and results back into Values. to_variant gives the target
 * its own string or object reference, which the VARIANT's owner later clears. from_variant leaves
 * the source its contents and takes copies or references of its own, so a Value outlives the
 * VARIANT it came from.
 */
#include "automation/com/value_conversion.h"

#include <memory>
#include <string>
#include <type_traits>

#include "automation/com/bstr.h"
#include "automation/com/com_ptr.h"
#include "automation/com/dispatch_object.h"
#include "automation/com/variant.h"

namespace automation::com {
namespace {

// The pointer is borrowed from a VARIANT that will release its own reference, so share() adds one
// for the new object. Null becomes the empty value.
Value from_dispatch(IDispatch* dispatch) {
  if (!dispatch) return std::monostate{};
  return std::make_shared<DispatchObject>(ComPtr<IDispatch>::share(dispatch));
}

// QueryInterface already returns a counted reference, so it is moved on without another AddRef.
Value from_unknown(IUnknown* unknown, std::string_view member) {
  if (!unknown) return std::monostate{};
  ComPtr<IDispatch> dispatch;
  if (FAILED(unknown->QueryInterface(IID_IDispatch, dispatch.put_void()))) {
    throw Error(std::string(member) + " gave an object without automation");
  }
  return std::make_shared<DispatchObject>(std::move(dispatch));
}

// Dates and error codes are not listed, so from_variant refuses them instead of passing them off
// as numbers.
bool is_number(VARTYPE type) {
  switch (type) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DECIMAL:
      return true;
    default:
      return false;
  }
}

}  // namespace

void to_variant(const Value& value, VARIANT& target) {
  std::visit(
      [&target](const auto& held) {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Held, std::monostate>) {
          // An optional argument left out, marked as COM marks it.
          target.vt = VT_ERROR;
          target.scode = DISP_E_PARAMNOTFOUND;
        } else if constexpr (std::is_same_v<Held, bool>) {
          target.vt = VT_BOOL;
          target.boolVal = held ? VARIANT_TRUE : VARIANT_FALSE;
        } else if constexpr (std::is_same_v<Held, double>) {
          target.vt = VT_R8;
          target.dblVal = held;
        } else if constexpr (std::is_same_v<Held, std::string>) {
          // The type is set only after the allocation succeeded. If Bstr throws, the target is
          // still empty and clearing it frees nothing.
          target.bstrVal = Bstr(held).detach();
          target.vt = VT_BSTR;
        } else {
          const auto* remote = dynamic_cast<const DispatchObject*>(held.get());
          // A null ObjectPtr passes this check and goes out as a null VT_DISPATCH; only an object
          // of another class is refused.
          if (held && !remote) throw Error("only objects of this host can be passed to it");
          // share() adds a reference and detach() leaves it to the VARIANT, whose clearing
          // releases it.
          target.pdispVal =
              ComPtr<IDispatch>::share(remote ? remote->dispatch() : nullptr).detach();
          target.vt = VT_DISPATCH;
        }
      },
      value);
}

Value from_variant(VARIANT& source, std::string_view member) {
  if (source.vt & VT_BYREF) {
    Variant direct;
    if (FAILED(VariantCopyInd(direct.put(), &source))) {
      throw Error(std::string(member) + " gave a reference that cannot be read");
    }
    // The copy no longer has VT_BYREF, so this recurses once. The result is built before direct is
    // cleared.
    return from_variant(direct.get(), member);
  }
  switch (source.vt) {
    case VT_EMPTY:
    case VT_NULL:
      return std::monostate{};
    case VT_BOOL:
      // VARIANT_TRUE is -1, but any nonzero value counts as true.
      return source.boolVal != VARIANT_FALSE;
    case VT_BSTR:
      return to_utf8(source.bstrVal);
    case VT_DISPATCH:
      return from_dispatch(source.pdispVal);
    case VT_UNKNOWN:
      return from_unknown(source.punkVal, member);
    default:
      break;
  }
  if (is_number(source.vt)) {
    // Converted into a second VARIANT, so the source keeps its type; a failed conversion falls
    // through to the error below.
    Variant number;
    if (SUCCEEDED(VariantChangeType(number.put(), &source, 0, VT_R8))) return number.get().dblVal;
  }
  throw Error(std::string(member) + " gave a value of VARIANT type " + std::to_string(source.vt) +
              ", which this host should not give");
}

}  // namespace automation::com
