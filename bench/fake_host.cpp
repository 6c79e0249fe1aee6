/*
 * Answers the automation calls from fixed values, without a real application behind them. The
 * application hands out one document, made in its constructor, and replies to a script with the
 * stored text whatever the script says. Members and methods outside this small set throw
 * automation::Error.
 */
#include "fake_host.h"

#include <memory>
#include <utility>

namespace bench {
namespace {

class FakeDocument : public automation::Object {
 protected:
  automation::Value get_once(std::string_view property) override {
    if (property == "Name") return std::string("Tài liệu.ai");
    if (property == "FullName") return std::string("/Users/designer/Tài liệu.ai");
    throw automation::Error("the document has no member " + std::string(property));
  }
  automation::Value call_once(std::string_view method,
                              const std::vector<automation::Value>&) override {
    throw automation::Error("the document has no method " + std::string(method));
  }
};

}  // namespace

FakeApplication::FakeApplication(std::string script_reply)
    : document_(std::make_shared<FakeDocument>()), script_reply_(std::move(script_reply)) {}

automation::Value FakeApplication::get_once(std::string_view property) {
  if (property == "ActiveDocument") return document_;
  throw automation::Error("the application has no member " + std::string(property));
}

automation::Value FakeApplication::call_once(std::string_view method,
                                             const std::vector<automation::Value>& args) {
  // The script, and optionally its arguments and the execution mode, as
  // Illustrator takes them.
  if (method != "DoJavaScript" || args.empty() || args.size() > 3) {
    // A DoJavaScript call with no arguments or more than three ends here too, under the same
    // message.
    throw automation::Error("the application has no method " + std::string(method));
  }
  if (!once_) return script_reply_;
  // Moves the text out rather than copying it, and leaves a definite empty string for later calls.
  return std::exchange(script_reply_, std::string());
}

}  // namespace bench
