// An automation::Object over a remote IDispatch: properties and methods by
// name, through GetIDsOfNames and Invoke.
#pragma once

#include <oaidl.h>

#include <string_view>
#include <utility>
#include <vector>

#include "automation/automation.h"
#include "automation/com/com_ptr.h"

namespace automation::com {

class DispatchObject final : public Object {
 public:
  explicit DispatchObject(ComPtr<IDispatch> dispatch) : dispatch_(std::move(dispatch)) {}

  Value get(std::string_view property) override;
  Value call(std::string_view method, std::vector<Value> args) override;

  IDispatch* dispatch() const noexcept { return dispatch_.get(); }

 private:
  DISPID member_id(std::string_view name);
  Value invoke(std::string_view name, WORD kind, std::vector<Value>& args);

  ComPtr<IDispatch> dispatch_;
};

}  // namespace automation::com
