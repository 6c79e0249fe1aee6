// An automation host that answers at once: an application whose active
// document has a fixed name, and whose DoJavaScript gives a canned reply.
// It lets the benchmarks measure the sidecar alone, adapter included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "automation/automation.h"

namespace bench {

class FakeApplication : public automation::Object {
 public:
  // Each DoJavaScript returns a copy of `script_reply`, as a host hands over
  // a new text per call.
  explicit FakeApplication(std::string script_reply);

  // The next DoJavaScript hands over `script_reply` itself, and later ones
  // the empty text: a process then holds the reply only once, as it would
  // after receiving it from a real host.
  void hand_over_once() { once_ = true; }

 protected:
  automation::Value get_once(std::string_view property) override;
  automation::Value call_once(std::string_view method,
                              const std::vector<automation::Value>& args) override;

 private:
  automation::ObjectPtr document_;
  std::string script_reply_;
  bool once_ = false;
};

}  // namespace bench
