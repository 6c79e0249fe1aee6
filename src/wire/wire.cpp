/*
 * Turns requests and replies into a JSON header line plus out-of-line text blocks, and back. On
 * the way out a HeaderWriter gathers the blocks while the body is built, and finish() hands over
 * header, blocks and owned texts together. On the way in, read_header lists the block sizes so
 * that the blocks can be collected, and read_request or read_reply then walks the header with an
 * Unpacker. Both directions rest on one rule: blocks come in the order in which their {"bytes":n}
 * objects stand in the header.
 */
#include "wire/wire.h"

#include <charconv>
#include <cstdlib>
#include <utility>

#include "json/reader.h"
#include "json/utf8_validation.h"
#include "json/writer.h"
#include "wire/overloaded.h"

namespace standin::wire {
namespace {

constexpr std::string_view kBytes = "bytes";

// Goes through decimal digits, so that 2^64-1 arrives exactly where a double would round it.
json::Value integer(std::uint64_t number) { return json::Integer{std::to_string(number)}; }

json::Object one_member(std::string name, json::Value value) {
  json::Object object;
  object.emplace_back(std::move(name), std::move(value));
  return object;
}

// Texts are almost always UTF-8, which is checked many bytes at a time; only
// one that is not needs the slower look for lone surrogates.
bool is_wtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  return json::detail::is_valid_utf8(bytes, text.size()) ||
         json::detail::is_valid_wtf8(bytes, text.size());
}

// Takes texts out of the header into blocks, each named there by its size.
class HeaderWriter {
 public:
  // The view is taken from the stored string, after the move: the parameter dies on return, and a
  // short string may keep its bytes inside the string object itself.
  json::Value text(std::string text) {
    owned_.push_back(std::move(text));
    return borrowed(owned_.back());
  }

  // Keeps only a view, so the bytes must outlive the Outgoing made from this writer. The size
  // counts bytes, not characters: a lone "é" is announced as {"bytes":2}.
  json::Value borrowed(std::string_view text) {
    if (!is_wtf8(text)) throw WireError("A text to be sent is not WTF-8");
    blocks_.push_back(text);
    return one_member(std::string(kBytes), integer(text.size()));
  }

  // A string leaves through text() first, because a mere view of this parameter would dangle. The
  // visitor's string branch therefore does not run; it is there because std::visit must cover each
  // alternative.
  json::Value value(Value value) {
    if (auto* text = std::get_if<std::string>(&value)) return this->text(std::move(*text));
    return view(std::visit(Overloaded{[](std::string&) -> ValueView { return {}; },
                                      [](auto plain) -> ValueView { return plain; }},
                           value));
  }

  json::Value view(const ValueView& value) {
    return std::visit(Overloaded{[](std::monostate) -> json::Value { return nullptr; },
                                 [](bool flag) -> json::Value { return flag; },
                                 [](double number) -> json::Value { return number; },
                                 [this](std::string_view text) { return borrowed(text); },
                                 [](Reference reference) -> json::Value {
                                   // Has one member, as a block's object has, so the member's name
                                   // alone tells the two apart when read.
                                   return one_member("object", integer(reference.object));
                                 }},
                      value);
  }

  // Moves the gathered blocks out, so one writer serves one message. Without a number the header
  // holds the body member alone.
  Outgoing finish(std::optional<std::uint64_t> seq, std::string kind, json::Value body) {
    json::Object message;
    if (seq) message.emplace_back("seq", integer(*seq));
    message.emplace_back(std::move(kind), std::move(body));
    Outgoing outgoing;
    try {
      json::write(message, outgoing.header);
    } catch (const json::WriteError& error) {
      throw WireError(std::string("The message cannot be written: ") + error.what());
    }
    outgoing.header += '\n';
    outgoing.blocks = std::move(blocks_);
    outgoing.owned = std::move(owned_);
    return outgoing;
  }

 private:
  std::vector<std::string_view> blocks_;
  std::deque<std::string> owned_;  // its elements stay where they are
};

// The digits must be used up entirely: 12 is taken, while -1 and 18446744073709551616 give
// nullopt, since from_chars reads no minus sign into an unsigned type and reports overflow.
std::optional<std::uint64_t> whole_number(const json::Value& value) {
  std::uint64_t number = 0;
  if (!value.is_integer()) return std::nullopt;
  const std::string& digits = value.as_integer().digits;
  const char* end = digits.data() + digits.size();
  if (auto [at, error] = std::from_chars(digits.data(), end, number);
      error != std::errc() || at != end)
    return std::nullopt;
  return number;
}

// The size a {"bytes":n} object announces; nullopt for any other value.
std::optional<const json::Value*> block_size_of(const json::Value& value) {
  if (!value.is_object()) return std::nullopt;
  const json::Object& members = value.as_object();
  // The member's value is not looked at here: {"bytes":"x"} also counts as a block.
  // announced_blocks refuses such a size, so the Unpacker can rely on the shape alone.
  if (members.size() != 1 || members[0].first != kBytes) return std::nullopt;
  return &members[0].second;
}

// Every block the header announces, in the order of the text: depth first,
// with an explicit stack, since a header may nest as deep as its sender likes.
std::vector<std::uint64_t> announced_blocks(const json::Value& message) {
  std::vector<std::uint64_t> sizes;
  // Points into the message, which must not change during the walk.
  std::vector<const json::Value*> pending{&message};
  while (!pending.empty()) {
    const json::Value* value = pending.back();
    pending.pop_back();
    if (const auto size = block_size_of(*value)) {
      const auto bytes = whole_number(**size);
      if (!bytes) throw WireError("A block's size is a whole number from 0 to 2^64-1");
      sizes.push_back(*bytes);
    } else if (value->is_array()) {
      const json::Array& items = value->as_array();
      // Pushed last to first, so that the first comes off the stack first: for [A,B], B goes in
      // before A, and all blocks within A are listed before those of B.
      for (auto item = items.rbegin(); item != items.rend(); ++item) pending.push_back(&*item);
    } else if (value->is_object()) {
      const json::Object& members = value->as_object();
      for (auto member = members.rbegin(); member != members.rend(); ++member)
        pending.push_back(&member->second);
    }
  }
  return sizes;
}

// Integers beyond a double's range become infinite, as other numbers do.
double number_of(const json::Integer& integer) {
  // Above 2^53 neighbouring integers can share a double: 9007199254740993 becomes
  // 9007199254740992.
  return std::strtod(integer.digits.c_str(), nullptr);
}

// Reads the texts and values of one message in header order, taking each
// block as its text comes.
class Unpacker {
 public:
  explicit Unpacker(Incoming& message) : message_(message) {
    // A message with a fault has no blocks, so it is refused before text() could index into them.
    if (!message.fault.empty()) throw WireError(message.fault);
  }

  // The message's one member besides "seq".
  json::Member& body() {
    json::Value& header = message_.header.message;
    json::Member* body = nullptr;
    for (json::Member& member : header.as_object()) {
      if (member.first == "seq") {
        // The parsed number is empty both when "seq" is absent and when it is malformed. Here the
        // member is present, so empty means malformed.
        if (!message_.header.seq)
          throw WireError("A message's \"seq\" is a whole number from 0 to 2^64-1");
      } else if (body) {
        throw WireError("A message has one member besides \"seq\"");
      } else {
        body = &member;
      }
    }
    if (!body) throw WireError("A message has one member besides \"seq\"");
    return *body;
  }

  // Takes an inline string or the next block, and moves it out, so each text can be read once.
  // Blocks are matched by count alone: callers must ask for texts in header order, or one text
  // would receive another's bytes.
  std::string text(json::Value& value, const char* what) {
    if (value.is_string()) return std::move(value.as_string());
    if (!block_size_of(value)) throw WireError(std::string(what) + " must be a text");
    // The header announced a block for every {"bytes":n}, so this one came.
    std::string& block = message_.blocks[next_block_++];
    if (!is_wtf8(block)) throw WireError(std::string(what) + " is not WTF-8");
    return std::move(block);
  }

  // Moves texts out of the header or the blocks, so a value is read once. {"object":7} becomes
  // Reference{7}; with a second member beside it, the object matches neither form and falls
  // through to the throw.
  Value value(json::Value& value) {
    switch (value.type()) {
      case json::Value::Type::null:
        return std::monostate{};
      case json::Value::Type::boolean:
        return value.as_bool();
      case json::Value::Type::integer:
        return number_of(value.as_integer());
      case json::Value::Type::number:
        return value.as_number();
      case json::Value::Type::string:
        return std::move(value.as_string());
      case json::Value::Type::object:
        if (block_size_of(value)) return text(value, "A text");
        if (const auto& members = value.as_object();
            members.size() == 1 && members[0].first == "object")
          return Reference{object_number(members[0].second)};
        break;
      case json::Value::Type::array:
      case json::Value::Type::json_text:
        break;
    }
    throw WireError("A value is null, a boolean, a number, a text or {\"object\":number}");
  }

  // Static because a number stands in the header itself and leaves the place among the blocks
  // unchanged.
  static std::uint64_t object_number(const json::Value& value) {
    if (const auto number = whole_number(value)) return *number;
    throw WireError("An object is named by a whole number from 0 to 2^64-1");
  }

 private:
  Incoming& message_;
  // The first block not yet taken; text() alone moves it on.
  std::size_t next_block_ = 0;
};

}  // namespace

// Absent arguments make a "get" of two items; an empty list makes a "call" whose third item is [],
// so a call without arguments stays different from a property read.
Outgoing write_request(std::uint64_t seq, const RequestView& request) {
  HeaderWriter writer;
  // The member name goes into the header as a JSON string and takes no block, so the first block
  // belongs to the first text argument.
  json::Array body{integer(request.object), std::string(request.member)};
  if (!request.arguments) return writer.finish(seq, "get", std::move(body));
  json::Array arguments;
  arguments.reserve(request.arguments->size());
  for (const ValueView& argument : *request.arguments) arguments.push_back(writer.view(argument));
  body.push_back(std::move(arguments));
  return writer.finish(seq, "call", std::move(body));
}

// The kinds written here are the ones read_reply looks for, so both must change together. Failures
// and refusals are tested first, which leaves Value as the one alternative for the last line.
Outgoing write_reply(std::optional<std::uint64_t> seq, Reply reply) {
  HeaderWriter writer;
  if (auto* failure = std::get_if<Failure>(&reply))
    return writer.finish(seq, "error", writer.text(std::move(failure->text)));
  if (auto* rejected = std::get_if<Rejected>(&reply))
    return writer.finish(seq, "rejected", writer.text(std::move(rejected->text)));
  if (auto* refused = std::get_if<ArgumentCountRefused>(&reply))
    return writer.finish(seq, "argument_count_refused", writer.text(std::move(refused->text)));
  return writer.finish(seq, "value", writer.value(std::move(std::get<Value>(reply))));
}

Header read_header(std::string_view line) {
  Header header;
  try {
    header.message = json::parse(line, json::Encoding::wtf8);
  } catch (const json::ParseError& error) {
    throw WireError(std::string("The message is not JSON: ") + error.what());
  }
  if (!header.message.is_object()) throw WireError("A message is a JSON object");
  // A malformed number leaves seq empty instead of throwing, so the block sizes are still worked
  // out. The Unpacker complains about it later.
  if (const json::Value* seq = header.message.find("seq")) header.seq = whole_number(*seq);
  header.block_sizes = announced_blocks(header.message);
  return header;
}

// Takes the message by value because the reader moves its texts out. The full shape is checked
// before any item is touched, so the indexing below stays within the array.
Request read_request(Incoming message) {
  Unpacker reader(message);
  if (!message.header.seq)
    throw WireError("A request carries its number: {\"seq\":n,...} with n from 0 to 2^64-1");
  auto& [kind, body] = reader.body();
  const bool get = kind == "get" && body.is_array() && body.as_array().size() == 2;
  const bool call = kind == "call" && body.is_array() && body.as_array().size() == 3 &&
                    body.as_array()[2].is_array();
  if (!get && !call)
    throw WireError(
        "A request is {\"seq\":n,\"get\":[object,\"Name\"]} or "
        "{\"seq\":n,\"call\":[object,\"Name\",[arguments]]}");
  json::Array& items = body.as_array();
  // Braced initialisers run left to right, and the name is read before the arguments. In
  // [0,{"bytes":4},[{"bytes":2}]] the name takes the first block and the argument the second.
  Request request{Unpacker::object_number(items[0]), reader.text(items[1], "A member name"),
                  std::nullopt};
  if (call) {
    // Makes the list present even when it stays empty, which marks the request as a call.
    request.arguments.emplace();
    request.arguments->reserve(items[2].as_array().size());
    for (json::Value& argument : items[2].as_array())
      request.arguments->push_back(reader.value(argument));
  }
  return request;
}

// Unlike a request, a reply may lack "seq"; one that is there must still be a whole number.
Reply read_reply(Incoming message) {
  Unpacker reader(message);
  auto& [kind, body] = reader.body();
  if (kind == "value") return reader.value(body);
  if (kind == "error") return Failure{reader.text(body, "An error")};
  if (kind == "rejected") return Rejected{reader.text(body, "A refusal")};
  if (kind == "argument_count_refused") return ArgumentCountRefused{reader.text(body, "A refusal")};
  throw WireError(
      "A reply is {\"seq\":n,\"value\":value}, {\"seq\":n,\"error\":text}, "
      "{\"seq\":n,\"rejected\":text} or {\"seq\":n,\"argument_count_refused\":text}");
}

}  // namespace standin::wire
