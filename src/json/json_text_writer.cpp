#include "json/json_text_writer.h"

#include <cstring>
#include <memory>
#include <string>

#include "json/byte_scan.h"
#include "json/double_text.h"
#include "json/escapes.h"
#include "json/grammar.h"
#include "json/plain_expansion.h"
#include "json/string_writer.h"
#include "json/value.h"
#include "text/utf8.h"

namespace json::detail {
namespace {

char* put(std::string_view text, char* o) {
  std::memcpy(o, text.data(), text.size());
  return o + text.size();
}

// Writes each piece of the text as writing its value would: white space
// dropped, separators laid out, strings escaped anew, numbers re-written.
class TextWriter {
 public:
  explicit TextWriter(char* o) : o_(o) {}

  char* end() const { return o_; }

  void open(bool is_object, const unsigned char*) { *o_++ = is_object ? '{' : '['; }
  void close(bool is_object, const unsigned char*) { *o_++ = is_object ? '}' : ']'; }
  void comma() { o_ = put(", ", o_); }
  void colon() { o_ = put(": ", o_); }
  void word(Word word, const unsigned char*) { o_ = put(word_text(word), o_); }
  // Integers keep their canonical digits, other numbers become doubles.
  void number(std::string_view text, bool integral) {
    char room[kNumberRoom];
    o_ = put(written_number(text, integral, room), o_);
  }
  void string_begins(bool, const unsigned char*) { *o_++ = '"'; }
  const unsigned char* run(const unsigned char* p, const unsigned char* end) {
    for (;;) {
      expand_json_string(p, end, o_);
      if (p == end || *p == '"' || *p == '\\' || *p < 0x20) return p;
      o_ = put_stop(p, o_);
    }
  }
  void escaped(std::uint32_t code_point, const unsigned char*) {
    o_ = put_code_point(code_point, o_);
  }
  void string_ends(bool, const unsigned char*) { *o_++ = '"'; }

 private:
  char* o_;
};

// Where QuotedWriter's bytes go: counted, or written.
struct Counted {
  std::size_t size = 0;
  void put(std::string_view bytes) { size += bytes.size(); }
};
struct Written {
  char* o;
  void put(std::string_view bytes) { o = detail::put(bytes, o); }
};

// Writes the text as TextWriter does, each byte of that writing escaped as
// a string's text: the quote and the backslash with a backslash before them,
// since all else the writer writes is printable ASCII. A character at a
// time: only a message quoting a value the client sent is written so.
template <typename Out>
class QuotedWriter {
 public:
  explicit QuotedWriter(Out& out) : out_(out) {}

  void open(bool is_object, const unsigned char*) { out_.put(is_object ? "{" : "["); }
  void close(bool is_object, const unsigned char*) { out_.put(is_object ? "}" : "]"); }
  void comma() { out_.put(", "); }
  void colon() { out_.put(": "); }
  void word(Word word, const unsigned char*) { out_.put(word_text(word)); }
  void number(std::string_view text, bool integral) {
    char room[kNumberRoom];
    out_.put(written_number(text, integral, room));
  }
  void string_begins(bool, const unsigned char*) { out_.put(R"(\")"); }
  const unsigned char* run(const unsigned char* p, const unsigned char* end) {
    const unsigned char* const stop = find_stop(p, end);
    text::for_each_wtf8_code_point(
        std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(stop - p)),
        [&](char32_t c) {
          put_character(c);
          return true;
        });
    return stop;
  }
  void escaped(std::uint32_t code_point, const unsigned char*) { put_character(code_point); }
  void string_ends(bool, const unsigned char*) { out_.put(R"(\")"); }

  // A character of the prefix, written once.
  void put_plain_character(std::uint32_t code_point) {
    char written[12];
    out_.put({written, static_cast<std::size_t>(put_code_point(code_point, written) - written)});
  }

 private:
  // A character of a string in the text, written, then escaped again.
  void put_character(std::uint32_t code_point) {
    char written[12];
    const char* const end = put_code_point(code_point, written);
    for (const char* c = written; c != end; ++c) {
      if (*c == '"' || *c == '\\') out_.put("\\");
      out_.put({c, 1});
    }
  }

  Out& out_;
};

template <typename Out>
void put_quoted(std::string_view prefix, std::string_view text, Out& out) {
  QuotedWriter<Out> writer(out);
  out.put("\"");
  text::for_each_wtf8_code_point(prefix, [&](char32_t c) {
    writer.put_plain_character(c);
    return true;
  });
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  walk_text(begin, begin + text.size(), writer);
  out.put("\"");
}

}  // namespace

char* put_json_text(std::string_view text, char* o) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  TextWriter writer(o);
  walk_text(begin, begin + text.size(), writer);
  return writer.end();
}

std::size_t quoted_json_text_size(std::string_view prefix, std::string_view text) {
  Counted counted;
  put_quoted(prefix, text, counted);
  return counted.size;
}

char* put_quoted_json_text(std::string_view prefix, std::string_view text, char* o) {
  Written written{o};
  put_quoted(prefix, text, written);
  return written.o;
}

// Makes the kept texts that stand for a string.
struct TextQuoter {
  static JsonText quote(std::string_view prefix, const JsonText& text) {
    return JsonText(text.text_, quoted_json_text_size(prefix, text.text()),
                    std::make_shared<const std::string>(prefix));
  }
};

}  // namespace json::detail

namespace json {

Value quoted(std::string_view prefix, const JsonText& text) {
  return detail::TextQuoter::quote(prefix, text);
}

}  // namespace json
