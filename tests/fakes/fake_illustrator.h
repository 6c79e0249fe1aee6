// An Illustrator played in memory, for the tests of what lies above the
// automation seam: an application whose active document has a fixed name and
// path, and whose DoJavaScript answers with what `answer(script)` gives.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "automation/automation.h"

namespace fakes {

class FakeDocument final : public automation::Object {
 public:
  FakeDocument(std::string name, std::string full_name)
      : name_(std::move(name)), full_name_(std::move(full_name)) {}

 protected:
  automation::Value get_once(std::string_view property) override {
    return property == "Name" ? name_ : full_name_;
  }
  automation::Value call_once(std::string_view, const std::vector<automation::Value>&) override {
    throw automation::Error("no method");
  }

 private:
  std::string name_;
  std::string full_name_;
};

class FakeApplication final : public automation::Object {
 public:
  // Gives DoJavaScript's reply to a script; none: DoJavaScript fails.
  using Answer = std::function<std::string(const std::string& script)>;

  explicit FakeApplication(Answer answer = nullptr, std::string name = "a.ai",
                           std::string full_name = "/a.ai")
      : document_(std::make_shared<FakeDocument>(std::move(name), std::move(full_name))),
        answer_(std::move(answer)) {}

  // The scripts that reached it, each counted from the moment it arrived.
  std::size_t scripts_run() const { return scripts_run_; }

 protected:
  automation::Value get_once(std::string_view) override { return document_; }
  automation::Value call_once(std::string_view,
                              const std::vector<automation::Value>& args) override {
    ++scripts_run_;
    if (!answer_) throw automation::Error("no method");
    return answer_(std::get<std::string>(args.at(0)));
  }

 private:
  automation::ObjectPtr document_;
  Answer answer_;
  std::size_t scripts_run_ = 0;
};

}  // namespace fakes
