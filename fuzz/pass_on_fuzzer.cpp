// Fuzzes the readers that build only what is used against the one that
// builds everything: a text kept whole for passing on writes, byte for
// byte, what its values write (or fails as they fail), in the size its
// check counted; and of an object read for a few members, the read ones
// equal the full reading's, the passed-on ones write the same, and the
// dropped ones are gone. A text one reader refuses, every reader refuses.
// The input's first byte chooses WTF-8 or strict UTF-8.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/reader.h"
#include "json/writer.h"
#include "require.h"
#include "same_value.h"

namespace {

constexpr std::string_view kRead[] = {"method", "items", "start"};
constexpr std::string_view kPassedOn[] = {"id"};

std::optional<json::Value> read(std::string_view text, json::Encoding encoding) {
  try {
    return json::parse(text, encoding);
  } catch (const json::ParseError&) {
    return std::nullopt;
  }
}

// What the writer makes of `value`, or nothing when it refuses.
std::optional<std::string> written(const json::Value& value) {
  try {
    return json::write(value);
  } catch (const json::WriteError&) {
    return std::nullopt;
  }
}

void check_passed_on(std::string_view text, json::Encoding encoding,
                     const std::optional<json::Value>& built) {
  std::optional<json::Value> passed_on;
  try {
    passed_on = json::parse_to_pass_on(std::string(text), encoding);
  } catch (const json::ParseError&) {
  }
  require(passed_on.has_value() == built.has_value(),
          "a text passed on is refused exactly when its reading is");
  if (!built) return;
  const std::optional<std::string> expected = written(*built);
  const std::optional<std::string> got = written(*passed_on);
  require(got == expected, "a text passed on writes what its values write");
  if (passed_on->is_json_text() && got) {
    require(passed_on->as_json_text().written_size() == got->size(),
            "a kept text's counted size is what it writes");
    require(passed_on->json_type() == built->type(), "a kept text knows its value's type");
  }
}

void check_members(std::string_view text, const std::optional<json::Value>& built) {
  std::optional<json::Value> members;
  try {
    members = json::parse_members(text, kRead, kPassedOn);
  } catch (const json::ParseError&) {
  }
  require(members.has_value() == built.has_value(),
          "a text read for its members is refused exactly when its reading is");
  if (!built) return;
  if (!built->is_object()) {
    require(!members->is_object() && written(*members) == written(*built),
            "a value that is no object is passed on whole");
    return;
  }
  std::size_t kept = 0;
  for (const json::Member& member : built->as_object()) {
    const json::Value* found = members->find(member.first);
    bool named = false;
    for (std::string_view name : kRead) named = named || name == member.first;
    if (named) {
      // Arrays and objects are kept as their text, whose type is theirs.
      require(found && (same_value(*found, member.second) ||
                        (found->is_json_text() && found->json_type() == member.second.type() &&
                         written(*found) == written(member.second))),
              "a read member is read in full, or kept as a text that writes the same");
      ++kept;
      continue;
    }
    for (std::string_view name : kPassedOn) named = named || name == member.first;
    if (named) {
      require(found && written(*found) == written(member.second),
              "a passed-on member writes what its value writes");
      ++kept;
      continue;
    }
    require(!found, "a member no one reads is dropped");
  }
  require(members->as_object().size() == kept, "nothing but the named members is kept");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const json::Encoding encoding = data[0] % 2 == 0 ? json::Encoding::utf8 : json::Encoding::wtf8;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::optional<json::Value> built = read(text, encoding);
  check_passed_on(text, encoding, built);
  if (encoding == json::Encoding::utf8) check_members(text, built);
  return 0;
}
