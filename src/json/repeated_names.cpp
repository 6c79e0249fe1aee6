#include "json/repeated_names.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "json/checker.h"
#include "json/grammar.h"
#include "json/reader.h"

namespace json::detail {
namespace {

// What resolving changes, by where a member's name stands: a member whose
// name came before in its object drops out, with the separator before it;
// the first member of a repeated name takes the value of its last.
struct Change {
  std::size_t at;      // the member's name, at its opening quote
  std::size_t target;  // the last member of that name, or kDropsOut
};
constexpr std::size_t kDropsOut = std::numeric_limits<std::size_t>::max();

// The places in a text that reading and resolving it need.
class Places {
 public:
  explicit Places(std::string_view text)
      : text_(text), begin_(reinterpret_cast<const unsigned char*>(text.data())) {}

  std::string_view text() const { return text_; }

  // Just past the string whose quote is at `quote`.
  std::size_t string_end(std::size_t quote) const {
    std::size_t p = quote + 1;
    while (text_[p] != '"') p += text_[p] == '\\' ? 2 : 1;
    return p + 1;
  }
  // The text a member's name spells.
  std::string name(std::size_t quote) const {
    return string_text(text_.substr(quote, string_end(quote) - quote));
  }
  // Where the value of the member named at `quote` begins.
  std::size_t value(std::size_t quote) const {
    const unsigned char* p = skip_blanks(begin_ + string_end(quote), end());
    return static_cast<std::size_t>(skip_blanks(p + 1, end()) - begin_);  // past the ':'
  }
  // Just past the value that begins at `value`.
  std::size_t value_end(std::size_t value) const {
    FormOnly form;
    return static_cast<std::size_t>(walk_value(begin_, begin_ + value, end(), form) - begin_);
  }
  // The ',' before the member named at `quote`, which is not its object's first.
  std::size_t separator_before(std::size_t quote) const {
    while (is_blank(begin_[quote - 1])) --quote;
    return quote - 1;
  }

 private:
  const unsigned char* end() const { return begin_ + text_.size(); }

  std::string_view text_;
  const unsigned char* begin_;
};

// Finds, object by object, the names that repeat: the names of each open
// object wait on `names_` until it closes, each as a record of eight bytes
// (its hash, then its place, so that sorting the records groups the names
// of one hash in the order they stand), and names of one hash are then
// compared as texts.
class RepeatFinder {
 public:
  explicit RepeatFinder(const Places& places)
      : places_(places), begin_(reinterpret_cast<const unsigned char*>(places.text().data())) {}

  std::vector<Change>& changes() { return changes_; }

  void open(bool is_object, const unsigned char*) {
    if (is_object) starts_.push_back(names_.size());
  }
  void close(bool is_object, const unsigned char*) {
    if (is_object) close_object();
  }
  void comma() {}
  void colon() {}
  void word(Word, const unsigned char*) {}
  void number(std::string_view, bool) {}
  void string_begins(bool is_name, const unsigned char* quote) {
    if (!is_name) return;
    quote_ = quote;
    escaped_ = false;
  }
  const unsigned char* run(const unsigned char* p, const unsigned char* end) {
    return find_stop<Stop::reader>(p, end);
  }
  void escaped(std::uint32_t, const unsigned char*) { escaped_ = true; }
  void string_ends(bool is_name, const unsigned char* after) {
    if (!is_name) return;
    const auto quote = static_cast<std::size_t>(quote_ - begin_);
    const std::hash<std::string_view> hash;
    const std::size_t full =
        escaped_
            ? hash(places_.name(quote))
            : hash(places_.text().substr(quote + 1, static_cast<std::size_t>(after - quote_) - 2));
    names_.push_back(std::uint64_t{static_cast<std::uint32_t>(full ^ full >> 32)} << 32 | quote);
  }

 private:
  static std::uint32_t hash_of(std::uint64_t record) { return record >> 32; }
  static std::size_t place_of(std::uint64_t record) { return record & 0xFFFFFFFF; }

  void close_object() {
    const std::size_t first = starts_.back();
    starts_.pop_back();
    const auto names = std::span(names_).subspan(first);
    std::sort(names.begin(), names.end());
    for (std::size_t i = 0; i < names.size();) {
      std::size_t j = i + 1;
      while (j < names.size() && hash_of(names[j]) == hash_of(names[i])) ++j;
      if (j - i > 1) resolve(names.subspan(i, j - i));
      i = j;
    }
    names_.resize(first);
  }

  // Names of one hash, in the order they stand: those that spell the same
  // text repeat.
  void resolve(std::span<const std::uint64_t> records) {
    std::vector<std::pair<std::string, std::size_t>> named;
    for (const std::uint64_t record : records) {
      named.emplace_back(places_.name(place_of(record)), place_of(record));
    }
    std::sort(named.begin(), named.end());
    for (std::size_t i = 0; i < named.size();) {
      std::size_t j = i + 1;
      while (j < named.size() && named[j].first == named[i].first) ++j;
      if (j - i > 1) {
        changes_.push_back({named[i].second, named[j - 1].second});
        for (std::size_t k = i + 1; k < j; ++k) changes_.push_back({named[k].second, kDropsOut});
      }
      i = j;
    }
  }

  const Places& places_;
  const unsigned char* const begin_;
  const unsigned char* quote_ = nullptr;
  bool escaped_ = false;
  std::vector<std::size_t> starts_;  // where each open object's names begin
  std::vector<std::uint64_t> names_;
  std::vector<Change> changes_;
};

// The text copied with `changes` made, a value taken from a later member
// copied in its own turn, with the changes inside it.
std::string with_changes(const Places& places, std::vector<Change>& changes) {
  std::sort(changes.begin(), changes.end(),
            [](const Change& a, const Change& b) { return a.at < b.at; });
  const std::string_view text = places.text();
  std::string out;
  out.reserve(text.size());
  struct Range {
    std::size_t from;
    std::size_t to;
  };
  std::vector<Range> ranges{{0, text.size()}};
  while (!ranges.empty()) {
    const Range range = ranges.back();
    const auto next =
        std::lower_bound(changes.begin(), changes.end(), range.from,
                         [](const Change& change, std::size_t from) { return change.at < from; });
    if (next == changes.end() || next->at >= range.to) {
      out.append(text.substr(range.from, range.to - range.from));
      ranges.pop_back();
      continue;
    }
    if (next->target == kDropsOut) {
      out.append(text.substr(range.from, places.separator_before(next->at) - range.from));
      ranges.back().from = places.value_end(places.value(next->at));
    } else {
      const std::size_t value = places.value(next->at);
      out.append(text.substr(range.from, value - range.from));
      ranges.back().from = places.value_end(value);
      const std::size_t taken = places.value(next->target);
      ranges.push_back({taken, places.value_end(taken)});
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> without_repeated_names(std::string_view text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  const Places places(text);
  // The names go before the text is copied.
  std::vector<Change> changes = [&] {
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    RepeatFinder finder(places);
    walk_text(begin, begin + text.size(), finder);
    return std::move(finder.changes());
  }();
  return with_changes(places, changes);
}

}  // namespace json::detail
