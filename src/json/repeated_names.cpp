#include "json/repeated_names.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <utility>
#include <vector>

#include "json/checker.h"
#include "json/grammar.h"
#include "json/reader.h"

namespace json::detail {
namespace {

// Places in the text, which is shorter than 4 GiB: four bytes each.
using Place = std::uint32_t;

// What resolving changes, by where a member's name stands: a member whose
// name came before in its object drops out, with the separator before it;
// the first member of a repeated name takes the value of its last.
struct Change {
  Place at;      // the member's name, at its opening quote
  Place target;  // the last member of that name, or kDropsOut
};
constexpr Place kDropsOut = std::numeric_limits<Place>::max();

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

// The text from `from` to `to` appended to `out` with `changes` made (those
// that stand there, in the order they stand), a value taken from a later
// member copied in its own turn, with the changes inside it.
void copy_with_changes(const Places& places, std::size_t from, std::size_t to,
                       const std::vector<Change>& changes, std::string& out) {
  const std::string_view text = places.text();
  struct Range {
    std::size_t from;
    std::size_t to;
  };
  std::vector<Range> ranges{{from, to}};
  while (!ranges.empty()) {
    const Range range = ranges.back();
    const auto next =
        std::lower_bound(changes.begin(), changes.end(), range.from,
                         [](const Change& change, std::size_t place) { return change.at < place; });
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
}

// Finds, object by object, the names that repeat, and copies the text with
// the changes that resolve them. The names of each open object wait on
// `names_` until it closes, each as a record of eight bytes (its hash, then
// its place, so that sorting the records groups the names of one hash in
// the order they stand), and names of one hash are then compared as texts.
// The records are held in blocks, which grow without a copy of them all.
// Once no object is open, the text so far is final: it is copied, and its
// changes go, so that the objects of a long array cost nothing beyond their
// own.
class RepeatResolver {
 public:
  explicit RepeatResolver(const Places& places)
      : places_(places), begin_(reinterpret_cast<const unsigned char*>(places.text().data())) {
    out_.reserve(places.text().size());
  }

  // The text resolved, once the walk is over.
  std::string take() {
    copy_to(places_.text().size());
    return std::move(out_);
  }

  void open(bool is_object, const unsigned char*) {
    if (is_object) starts_.push_back(names_.size());
  }
  void close(bool is_object, const unsigned char* after) {
    if (!is_object) return;
    close_object();
    if (starts_.empty()) copy_to(static_cast<std::size_t>(after - begin_));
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
    return find_stop(p, end);
  }
  void escaped(std::uint32_t, const unsigned char*) { escaped_ = true; }
  void string_ends(bool is_name, const unsigned char* after) {
    if (!is_name) return;
    const auto quote = static_cast<std::size_t>(quote_ - begin_);
    const std::size_t full = name_hash(quote_, after, escaped_);
    names_.push_back(std::uint64_t{static_cast<std::uint32_t>(full ^ full >> 32)} << 32 | quote);
  }

 private:
  static std::uint32_t hash_of(std::uint64_t record) { return record >> 32; }
  static Place place_of(std::uint64_t record) { return static_cast<Place>(record); }

  void close_object() {
    const auto first = names_.begin() + static_cast<std::ptrdiff_t>(starts_.back());
    starts_.pop_back();
    std::sort(first, names_.end());
    for (auto i = first; i != names_.end();) {
      auto j = i + 1;
      while (j != names_.end() && hash_of(*j) == hash_of(*i)) ++j;
      if (j - i > 1) resolve(i, j);
      i = j;
    }
    names_.erase(first, names_.end());
  }

  // Names of one hash, in the order they stand: those that spell the same
  // text repeat.
  template <typename Records>
  void resolve(Records first, Records last) {
    std::vector<std::pair<std::string, Place>> named;
    for (auto record = first; record != last; ++record) {
      named.emplace_back(places_.name(place_of(*record)), place_of(*record));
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

  void copy_to(std::size_t to) {
    std::sort(changes_.begin(), changes_.end(),
              [](const Change& a, const Change& b) { return a.at < b.at; });
    copy_with_changes(places_, copied_, to, changes_, out_);
    changes_.clear();
    copied_ = to;
  }

  const Places& places_;
  const unsigned char* const begin_;
  const unsigned char* quote_ = nullptr;
  bool escaped_ = false;
  std::vector<std::size_t> starts_;  // where each open object's names begin
  std::deque<std::uint64_t> names_;
  std::vector<Change> changes_;
  std::string out_;
  std::size_t copied_ = 0;  // the text before this is in out_
};

}  // namespace

std::optional<std::string> without_repeated_names(std::string_view text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  const Places places(text);
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  RepeatResolver resolver(places);
  walk_text(begin, begin + text.size(), resolver);
  return resolver.take();
}

}  // namespace json::detail
