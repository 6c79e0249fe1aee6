/*
 * Checks the members of an edit request and the shape of its items, and throws a ProtocolError at
 * the first fault, naming the item and member concerned where there is one. The request's own
 * members are checked on the built value. The items are checked on their JSON text: a walker calls
 * the checker back as it goes, and the checker keeps little more than a depth, an item index and
 * the members seen in the current item. On success the result is made from the items and the
 * revision.
 */
#include "protocol/edit_request.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "json/checker.h"
#include "json/grammar.h"
#include "json/writer.h"
#include "protocol/protocol.h"

namespace sidecar {
namespace {

constexpr std::string_view kTopLevelMembers[] = {"id", "method", "items", "revision"};

struct EditMember {
  enum class Kind { text, whole_number } kind;
  std::string_view name;
  bool required;
};

// A row's index is also its index in seen_, and item_ends goes through the rows in order, so the
// empty item {} is reported as lacking objectId.
constexpr EditMember kEditMembers[] = {
    {EditMember::Kind::text, "objectId", true},    {EditMember::Kind::whole_number, "start", true},
    {EditMember::Kind::whole_number, "end", true}, {EditMember::Kind::text, "replacement", true},
    {EditMember::Kind::text, "expected", false},
};
constexpr std::size_t kEditMemberCount = std::size(kEditMembers);

// Either place may be empty and is then sent as null. The member's name is copied into a
// json::Value, so it may view a string local to the caller.
[[noreturn]] void fault(std::optional<std::size_t> item, std::optional<std::string_view> member,
                        std::string message) {
  throw ProtocolError(
      std::string(errors::invalid_request), message,
      json::object_of("item", item ? json::Value(static_cast<std::int64_t>(*item)) : nullptr,
                      "member", member ? json::Value(*member) : nullptr));
}

// Positions the host's engine holds exactly: integral doubles up to 2^53.
bool is_whole_number(std::string_view text) {
  constexpr double kLargest = 9007199254740992.0;
  double value = 0;
  // The value counts, not the spelling: 1e3, 5.0 and -3 pass, while 1.5 fails and so does 1e999,
  // which is out of range. from_chars also reads words such as nan and inf, which isfinite
  // refuses.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value) &&
         value == std::trunc(value) && std::fabs(value) <= kLargest;
}

std::string item_name(std::size_t item) { return "items[" + std::to_string(item) + "]"; }

// Walks the items' text and stops at the first fault. Depth 0 is the items
// value itself, 1 an item, 2 a member's value of an item: a container there
// is already a fault, so nothing deeper is ever reached.
class EditItemsChecker : public json::detail::FormOnly {
 public:
  void open(bool is_object, const unsigned char*) {
    // Judged at the depth where the container itself stands, so before depth_ goes up.
    value_begins(is_object ? Form::object : Form::array);
    ++depth_;
  }
  void close(bool, const unsigned char*) {
    // Coming back to 1 means an item closed; coming back to 0 is the end of the items array, so an
    // empty array passes with no item checked.
    if (--depth_ == 1) item_ends();
  }
  void word(json::detail::Word, const unsigned char*) { value_begins(Form::word); }
  void number(std::string_view text, bool) {
    value_begins(is_whole_number(text) ? Form::whole_number : Form::number);
  }
  void string_begins(bool is_name, const unsigned char* quote) {
    if (is_name) {
      // Points into the text being walked, which must outlive the walk.
      name_quote_ = quote;
    } else {
      value_begins(Form::text);
    }
  }
  void string_ends(bool is_name, const unsigned char* after) {
    if (!is_name) return;
    const std::string name = json::detail::string_text(std::string_view(
        reinterpret_cast<const char*>(name_quote_), static_cast<std::size_t>(after - name_quote_)));
    // The count itself, one past the last row, marks a name the table does not have.
    member_ = kEditMemberCount;
    for (std::size_t m = 0; m < kEditMemberCount; ++m) {
      if (kEditMembers[m].name == name) member_ = m;
    }
    if (member_ == kEditMemberCount) {
      fault(item_, name, item_name(item_) + " has an unknown member \"" + name + "\"");
    }
    // member_ stays set for the value that follows, which value_begins checks against it. A
    // repeated name is no fault here, and each of its values is checked.
    seen_[member_] = true;
  }

 private:
  enum class Form { array, object, text, whole_number, number, word };

  void value_begins(Form form) {
    if (depth_ == 0) {
      if (form != Form::array) fault(std::nullopt, "items", "items must be an array of edits");
    } else if (depth_ == 1) {
      if (form != Form::object) fault(item_, std::nullopt, item_name(item_) + " must be an object");
      for (bool& seen : seen_) seen = false;
    } else {
      // An optional member may be missing but not null: an expected of null arrives as a word and
      // is refused.
      const EditMember& member = kEditMembers[member_];
      const bool text = member.kind == EditMember::Kind::text;
      if (form != (text ? Form::text : Form::whole_number)) {
        fault(item_, member.name,
              item_name(item_) + "." + std::string(member.name) + " must be " +
                  (text ? "a text" : "a whole number"));
      }
    }
  }

  void item_ends() {
    for (std::size_t m = 0; m < kEditMemberCount; ++m) {
      const EditMember& member = kEditMembers[m];
      if (member.required && !seen_[m]) {
        fault(item_, member.name, item_name(item_) + " lacks \"" + std::string(member.name) + "\"");
      }
    }
    // Counts finished items, so it is the zero-based index of the one being read: a fault in the
    // second item names items[1].
    ++item_;
  }

  std::size_t depth_ = 0;
  std::size_t item_ = 0;
  std::size_t member_ = 0;
  bool seen_[kEditMemberCount] = {};
  const unsigned char* name_quote_ = nullptr;
};

void check_items(const json::Value& items) {
  // Kept as its text in the sidecar's run; built by a caller that parsed the
  // whole request, then written once to be walked the same way.
  const std::string written = items.is_json_text() ? std::string() : json::write(items);
  // Views either the kept text or `written`, which is declared outside the walk so that the
  // checker's name pointer stays valid.
  const std::string_view text = items.is_json_text() ? items.as_json_text().text() : written;
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  EditItemsChecker checker;
  json::detail::walk_text(begin, begin + text.size(), checker);
}

void check_top_level(std::string_view name) {
  for (const std::string_view known : kTopLevelMembers) {
    if (name == known) return;
  }
  fault(std::nullopt, name,
        "Unknown member \"" + std::string(name) +
            "\": apply_edits takes id, method, items and revision");
}

}  // namespace

// `request` must be a built object, since as_object throws on anything else. Unknown members are
// reported before a bad revision, and that before missing or faulty items.
EditRequest check_edit_request(const json::Value& request,
                               const std::optional<std::string>& first_unread_member) {
  for (const json::Member& member : request.as_object()) check_top_level(member.first);
  if (first_unread_member) check_top_level(*first_unread_member);
  // Static, so that even a reference to it holds after the return. A revision given as null is
  // refused below, so a null in the result means that none was given.
  static const json::Value absent;
  const json::Value* revision = request.find("revision");
  if (revision && !revision->is_string())
    fault(std::nullopt, "revision", "revision must be a text");
  const json::Value* items = request.find("items");
  if (!items) fault(std::nullopt, "items", "apply_edits needs items, an array of edits");
  check_items(*items);
  return {*items, revision ? *revision : absent};
}

}  // namespace sidecar
