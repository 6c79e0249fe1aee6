// The script prelude's `encode`, run in the stand-in's engine, must write what
// the sidecar's reader turns back into exactly the values the script held.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "adapter/com_adapter.h"
#include "host.h"
#include "json/reader.h"
#include "json/writer.h"

namespace sidecar {
namespace {

std::string run_encode(const std::string& expression) {
  auto host = standin::Host::create({});
  std::vector<standin::Value> args;
  args.emplace_back(std::string(IllustratorComAdapter::get_jsx()) + "\nencode(" + expression +
                    ");");
  return std::get<std::string>(host->call(standin::kApplication, "DoJavaScript", std::move(args)));
}

TEST(Encode, TextsComeBackExactly) {
  using namespace std::string_literals;
  const std::string text =
      "q\" b\\ t\t r\r n\n etx\x03 us\x1f nul\x00 del\x7f \xc3\xa9 \xf0\x9f\x98\x80"s;
  // The text travels into the script as a JSON literal, as the adapter writes arguments.
  const std::string reply = run_encode(json::write(json::Value(text)));
  EXPECT_EQ(json::parse(reply), json::Value(text));
}

TEST(Encode, StructureAndOrderAreKept) {
  const std::string reply =
      run_encode("{b: [1, 2.5, -3, true, null, undefined, [], {}], a: {z: \"\", y: false}}");
  EXPECT_EQ(reply, R"({"b":[1,2.5,-3,true,null,null,[],{}],"a":{"z":"","y":false}})");
}

}  // namespace
}  // namespace sidecar
