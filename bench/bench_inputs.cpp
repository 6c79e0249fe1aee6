/*
 * Builds the benchmark texts in memory: a JSON array of text frames, a stream of request lines and
 * the single capture request. The capture makes each frame's text from the word list, then writes
 * it through one encoder, raw and, if asked, a second time with its breaks turned into LF. The
 * capture and the flood each start a sequence of their own, so neither shifts the other's numbers.
 * The order of draws shapes the output: one added or moved changes the texts that follow it.
 */
#include "bench_inputs.h"

#include <cstdint>
#include <iterator>
#include <string_view>

namespace bench {
namespace {

// Common Vietnamese words, a few of them misspelt as a checker would meet them.
constexpr std::string_view kWords[] = {
    "Việt", "Nam",   "là",     "một",   "quốc",  "gia",   "nằm",    "ở",     "phía",  "đông",
    "bán",  "đảo",   "Đông",   "Dương", "thuộc", "khu",   "vực",    "Nam",   "Á",     "với",
    "diện", "tích",  "khoảng", "nghìn", "ki",    "lô",    "mét",    "vuông", "dân",   "số",
    "hơn",  "triệu", "người",  "tiếng", "nói",   "chính", "thức",   "của",   "những", "năm",
    "gần",  "đây",   "kinh",   "tế",    "phát",  "triển", "nhanh",  "chóng", "thành", "phố",
    "Hà",   "Nội",   "Hồ",     "Chí",   "Minh",  "Đà",    "Nẵng",   "Huế",   "biển",  "núi",
    "sông", "Mê",    "Kông",   "lúa",   "gạo",   "cà",    "phê",    "phở",   "bánh",  "mì",
    "áo",   "dài",   "văn",    "hoá",   "lịch",  "sử",    "truyền", "thống", "giáo",  "dục",
    "khoa", "học",   "nghệ",   "thuật", "tương", "lai",   "cộng",   "đồng",  "thiên", "nhiên",
    "tỉnh", "huyện", "xã",     "chợ",   "đường", "nhưng",
};

constexpr std::string_view kLayers[] = {"Nội dung", "Tiêu đề", "Chú thích", "Layer 1"};

// A fixed linear congruential sequence: the same numbers on every machine.
class Sequence {
 public:
  // The product wraps modulo 2^64, as unsigned arithmetic does. The result comes from the top 31
  // bits, because the low bits of such a sequence repeat after short periods. The bound must not
  // be zero; results run from 0 to bound - 1.
  std::uint32_t next(std::uint32_t bound) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>(state_ >> 33) % bound;
  }

 private:
  std::uint64_t state_ = 0x5eed;
};

// Paragraphs of words ended by CR; one U+0003 (a forced line break) in each
// text. Illustrator keeps both inside a frame's contents.
std::string frame_text(Sequence& sequence, std::size_t bytes) {
  std::string text;
  // The loop stops at the first word that reaches the target, so the text can overrun it by part
  // of a word and its separator; the 16 bytes leave room for that.
  text.reserve(bytes + 16);
  std::uint32_t words_left = 8 + sequence.next(24);
  bool break_placed = false;
  while (text.size() < bytes) {
    text += kWords[sequence.next(std::size(kWords))];
    if (--words_left == 0) {
      text += '.';
      text += '\r';
      words_left = 8 + sequence.next(24);
    } else if (!break_placed && text.size() > bytes / 2) {
      // Stands in place of the space after the first word past the halfway point. If that word
      // ends a paragraph, the break waits for the next one.
      text += '\x03';
      break_placed = true;
    } else {
      text += ' ';
    }
  }
  return text;
}

// Swaps single bytes one for one, so the result keeps the raw text's length and offsets. The bytes
// of characters beyond ASCII are 0x80 or above and never match.
std::string normalised(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\x03') c = '\n';
  }
  return text;
}

// A text as the host's `encode` writes it: characters beyond ASCII as they
// are, the quote, the backslash and control characters escaped.
void append_encoded(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Where char is signed, bytes of characters beyond ASCII are negative and would pass for
        // control characters without the cast.
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace

std::string capture_reply(std::size_t frames, std::size_t text_bytes, Texts texts) {
  Sequence sequence;
  std::string reply;
  // Room for two copies of each text, as raw_and_normalised needs, with 256 bytes for the keys,
  // names and escapes.
  reply.reserve(frames * (2 * text_bytes + 256));
  reply += '[';
  for (std::size_t i = 0; i < frames; ++i) {
    // Every third frame is unnamed, and goes by its position.
    const std::string position = std::to_string(i + 1);
    const bool named = i % 3 != 0;
    const std::string name = named ? "Đoạn " + position : "";
    const std::string raw = frame_text(sequence, text_bytes);
    if (i != 0) reply += ',';
    reply += "{\"objectId\":";
    // For i = 0 the id is "1" and the name "Text Frame 1"; for i = 1 both are "Đoạn 2".
    append_encoded(named ? name : position, reply);
    reply += ",\"frameName\":";
    append_encoded(named ? name : "Text Frame " + position, reply);
    reply += ",\"layerName\":";
    append_encoded(kLayers[i % std::size(kLayers)], reply);
    reply += ",\"rawText\":";
    append_encoded(raw, reply);
    if (texts == Texts::raw_and_normalised) {
      reply += ",\"text\":";
      append_encoded(normalised(raw), reply);
    }
    reply += '}';
  }
  reply += ']';
  return reply;
}

std::string request_flood(std::size_t requests) {
  Sequence sequence;
  std::string flood;
  flood.reserve(requests * 96);
  for (std::size_t i = 1; i <= requests; ++i) {
    const std::string id = std::to_string(i);
    switch (i % 3) {
      case 0:
        flood += "{\"id\": " + id + ", \"method\": \"capabilities\"}\n";
        break;
      case 1:
        flood += "{\"id\": " + id + ", \"method\": \"document_identity\"}\n";
        break;
      default: {
        const std::uint32_t start = sequence.next(400);
        flood += "{\"id\": " + id +
                 ", \"method\": \"replace_ranges\", \"items\": [{\"objectId\": \"Đoạn " + id +
                 "\", \"start\": " + std::to_string(start) +
                 ", \"end\": " + std::to_string(start + 4) + ", \"expected\": \"" +
                 std::string(kWords[sequence.next(std::size(kWords))]) + "\", \"replacement\": \"" +
                 std::string(kWords[sequence.next(std::size(kWords))]) + "\"}]}\n";
      }
    }
  }
  return flood;
}

std::string capture_request() { return "{\"id\": 1, \"method\": \"capture_document_frames\"}\n"; }

}  // namespace bench
