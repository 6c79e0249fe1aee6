// A stand-in host with no documents, driven the way its front doors drive it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "host.h"
#include "json/value.h"

namespace standin_test {

class StandinHostTest : public ::testing::Test {
 protected:
  // Opens a document given as the JSON text of a document file; it becomes
  // the active one. Returns its object id.
  standin::ObjectId open(std::string_view document_json);
  // DoJavaScript's result; a failure fails the test.
  std::string run(std::string_view script);
  // DoJavaScript's error text; success fails the test.
  std::string run_error(std::string_view script);
  // The control channel's reply, parsed.
  json::Value control(std::string_view command);
  // The snapshot's state of the active document.
  json::Value active_state();
  // Host accesses of the latest DoJavaScript.
  std::string last_accesses();

  std::unique_ptr<standin::Host> host = standin::Host::create({});
};

std::string sample(std::string_view file_name);

}  // namespace standin_test
