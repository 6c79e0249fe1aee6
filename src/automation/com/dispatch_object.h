// An automation::Object over a remote IDispatch: properties and methods by
// name, through GetIDsOfNames and Invoke. Either step refused by a busy
// server fails with Busy; a call refused for its count of arguments
// (DISP_E_BADPARAMCOUNT) fails with ArgumentCountRefused.
#pragma once

#include <oaidl.h>

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "automation/automation.h"
#include "automation/com/com_ptr.h"

namespace automation::com {

class DispatchObject final : public Object {
 public:
  explicit DispatchObject(ComPtr<IDispatch> dispatch) : dispatch_(std::move(dispatch)) {}

  IDispatch* dispatch() const noexcept { return dispatch_.get(); }

 protected:
  Value get_once(std::string_view property) override;
  Value call_once(std::string_view method, const std::vector<Value>& args) override;

 private:
  DISPID member_id(std::string_view name);
  Value invoke(std::string_view name, WORD kind, std::span<const Value> args);

  ComPtr<IDispatch> dispatch_;
};

}  // namespace automation::com
