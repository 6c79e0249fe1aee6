// The stand-in wire's messages, how both ends cut and send them, and the
// table's naming and directory rules.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "standin_process.h"
#include "wire/line_buffer.h"
#include "wire/message_reader.h"
#include "wire/message_sender.h"
#include "wire/table.h"
#include "wire/unique_fd.h"
#include "wire/wire.h"

namespace {

using standin::wire::ArgumentCountRefused;
using standin::wire::Failure;
using standin::wire::Incoming;
using standin::wire::Outgoing;
using standin::wire::Reference;
using standin::wire::Rejected;
using standin::wire::Reply;
using standin::wire::Request;
using standin::wire::RequestView;
using standin::wire::Value;
using standin::wire::ValueView;
using standin::wire::WireError;

// The bytes a message goes out as.
std::string bytes_of(const Outgoing& message) {
  // The header string already ends in its own LF. Each block gets an LF after it that the
  // announced size leaves out: the text "a\nb" is announced as 3 bytes and goes out as 4.
  std::string bytes = message.header;
  for (const std::string_view block : message.blocks) bytes.append(block).append("\n");
  return bytes;
}

// A request as a client sends it, borrowing the texts of `request`.
RequestView view_of(const Request& request) {
  // Absent arguments mark a get and present ones a call, so the optional has to be carried over as
  // it is, not flattened to an empty list.
  RequestView view{request.object, request.member, std::nullopt};
  if (request.arguments) {
    // Done before the loop so that a call with an empty argument list still has a list and stays a
    // call.
    view.arguments.emplace();
    for (const Value& argument : *request.arguments) {
      view.arguments->push_back(std::visit(
          [](const auto& plain) -> ValueView {
            // A string has to become a view of the element inside `request`, so `request` must
            // outlive the returned view. The other kinds are small and are copied.
            if constexpr (std::is_same_v<std::decay_t<decltype(plain)>, std::string>) {
              return std::string_view(plain);
            } else {
              return plain;
            }
          },
          argument));
    }
  }
  return view;
}

// Feeds `input` to a reader in reads of at most `piece` bytes; returns the
// messages it cut.
std::vector<Incoming> messages_of(const std::string& input, std::size_t piece,
                                  standin::wire::MessageReader& reader) {
  // The reader is the caller's, so its state lasts beyond this call: a test can ask it for a
  // partial message afterwards or feed it more input.
  std::vector<Incoming> messages;
  for (std::size_t at = 0; at < input.size();) {
    const std::span<char> space = reader.free_space();
    // The reader decides how much it takes at once, so a read can be shorter than `piece`. The
    // loop ends only if the reader offers at least one byte each time.
    const std::size_t n = std::min({piece, space.size(), input.size() - at});
    std::memcpy(space.data(), input.data() + at, n);
    // One commit can complete several messages, so the reader is drained until it has none left
    // before the next space is asked for. A WireError from the reader passes through to the
    // caller, and the messages cut so far are lost with it.
    reader.commit(n);
    at += n;
    while (auto message = reader.next()) messages.push_back(std::move(*message));
  }
  return messages;
}

// For input that is exactly one message: a second message or leftover bytes fail the test.
Incoming message_of(const std::string& input) {
  standin::wire::MessageReader reader;
  std::vector<Incoming> messages = messages_of(input, input.size(), reader);
  EXPECT_EQ(messages.size(), 1u) << input;
  EXPECT_FALSE(reader.holds_partial_message());
  // The expectations above do not stop the test, so an empty result must not be indexed; a blank
  // message stands in for it.
  return messages.empty() ? Incoming{} : std::move(messages[0]);
}

// A WireError may come from the reader while cutting or from read_request while interpreting;
// callers that expect a throw accept either.
Request request_of(const std::string& input) {
  return standin::wire::read_request(message_of(input));
}

Reply reply_of(const std::string& input) { return standin::wire::read_reply(message_of(input)); }

// Texts that a careless encoder would change: none at all, multi-byte characters, lone surrogates
// (kept apart by a space, since side by side they would be a pair), characters JSON must escape,
// and a literal backslash sequence. The last one needs its length spelled out to get past the
// embedded NUL; 18 also takes in the literal's closing NUL, so that text ends in one.
const std::string kTexts[] = {"",
                              "plain",
                              "Vi\xE1\xBB\x87t \xF0\x9F\x98\x80",
                              "lone \xED\xA0\x80 \xED\xB0\x80",
                              "\"\\\t\r\n\x03\x1F",
                              "\\u1ec7 escaped once",
                              std::string("nul\0inside\n\nlines", 18)};

TEST(Wire, RequestsAndRepliesSurviveTheTripUnchanged) {
  for (const std::string& text : kTexts) {
    // The text appears as member name and as two arguments with other kinds between them, so a
    // mix-up in the order of the blocks or a lost kind shows in the comparison. The `{}` is a
    // default Value.
    const Request call{7, text, std::vector<Value>{text, Reference{3}, true, 2.5, {}, text}};
    // The largest 64-bit number has no exact double, so an object number that passed through
    // floating point would come back changed.
    const Request get{18446744073709551615u, text, std::nullopt};
    // Zero is a real number here, distinct from having none, and the other end of the range must
    // come back exactly.
    for (const std::uint64_t seq : {std::uint64_t{0}, std::uint64_t{18446744073709551615u}}) {
      for (const Request& request : {call, get}) {
        Incoming message =
            message_of(bytes_of(standin::wire::write_request(seq, view_of(request))));
        EXPECT_EQ(message.header.seq, seq);
        EXPECT_EQ(standin::wire::read_request(std::move(message)), request);
      }
      // All four kinds carry the same text, so the replies compare equal only if the kind itself
      // survives too.
      for (const Reply& reply : {Reply{Value{text}}, Reply{Failure{text}}, Reply{Rejected{text}},
                                 Reply{ArgumentCountRefused{text}}}) {
        Incoming message = message_of(bytes_of(standin::wire::write_reply(seq, reply)));
        EXPECT_EQ(message.header.seq, seq);
        EXPECT_EQ(standin::wire::read_reply(std::move(message)), reply);
      }
    }
  }
  // A reply to a message whose number is unknown goes without one.
  Incoming unnumbered =
      message_of(bytes_of(standin::wire::write_reply(std::nullopt, Failure{"x"})));
  EXPECT_EQ(unnumbered.header.seq, std::nullopt);
  EXPECT_EQ(standin::wire::read_reply(std::move(unnumbered)), Reply{Failure{"x"}});
}

// Texts go out as they are, after the header, so that a script full of \u
// escapes is not escaped again and the receiver decodes nothing.
TEST(Wire, TextsTravelUnescapedAfterTheHeader) {
  // The size counts bytes, not characters: the quoted escape is 8, " + " is 3, and the quoted
  // letter is 2 quotes and 3 bytes, 16 in all. The member name and the number stay inside the
  // header.
  EXPECT_EQ(
      bytes_of(standin::wire::write_request(
          9, {0, "DoJavaScript", std::vector<ValueView>{"'\\u1ec7' + \"\xE1\xBB\x87\"", 1.5}})),
      "{\"seq\": 9, \"call\": [0, \"DoJavaScript\", [{\"bytes\": 16}, 1.5]]}\n"
      "'\\u1ec7' + \"\xE1\xBB\x87\"\n");
  // The LF inside the text does not end the block; the receiver goes by the announced 3 bytes.
  EXPECT_EQ(bytes_of(standin::wire::write_reply(2, Value{"a\nb"})),
            "{\"seq\": 2, \"value\": {\"bytes\": 3}}\na\nb\n");
  EXPECT_EQ(bytes_of(standin::wire::write_reply(3, Value{Reference{5}})),
            "{\"seq\": 3, \"value\": {\"object\": 5}}\n");
}

// What a small client or host may write instead: texts as JSON strings, with
// raw UTF-8 or escapes, lone surrogates as their own escape.
TEST(Wire, TextsMayAlsoBeJsonStrings) {
  EXPECT_EQ(reply_of("{\"value\": \"T\xC3\xA0i \\u1ec7 \\ud800\", \"seq\": 4}\n"),
            Reply{Value{"T\xC3\xA0i \xE1\xBB\x87 \xED\xA0\x80"}});
  EXPECT_EQ(reply_of("{\"seq\":1,\"error\":\"no\"}\n"), Reply{Failure{"no"}});
  // The member name may be a block as well. Blocks follow in the order the header announces them,
  // and an empty one is still followed by its LF, hence the two line ends after "Name".
  EXPECT_EQ(request_of("{\"seq\":1,\"call\":[0,{\"bytes\":4},[\"x\",{\"bytes\":0}]]}\nName\n\n"),
            (Request{0, "Name", std::vector<Value>{"x", ""}}));
}

TEST(Wire, ReferencesAndNumbersKeepTheirKind) {
  // An object on the wire is a reference, while a string that merely spells the same characters,
  // as in the next check, stays text.
  EXPECT_EQ(reply_of("{\"seq\":1,\"value\":{\"object\":5}}\n"), Reply{Value{Reference{5}}});
  EXPECT_EQ(reply_of("{\"seq\":1,\"value\":\"{\\\"object\\\":5}\"}\n"),
            Reply{Value{std::string("{\"object\":5}")}});
  // Numbers arrive as double even when written without a fraction.
  EXPECT_EQ(reply_of("{\"seq\":1,\"value\":12}\n"), Reply{Value{12.0}});
  // A bare -Infinity is not standard JSON, but the wire takes it as a number.
  const Reply infinite = reply_of("{\"seq\":1,\"value\":-Infinity}\n");
  EXPECT_EQ(std::get<double>(std::get<Value>(infinite)), -INFINITY);
}

TEST(Wire, MalformedMessagesAreRefused) {
  // Each entry breaks one rule: the header must be an object, with a non-negative integer seq and
  // exactly one known verb. A get takes an object number and a name, a call also an argument list,
  // and nothing may be nested or extra. 18446744073709551616 is one past the largest 64-bit
  // number. An object number may not come as a block, even if its text is "0".
  const std::string requests[] = {
      "\n",
      "nonsense\n",
      "[]\n",
      "{}\n",
      "{\"seq\":1}\n",
      "{\"get\":[0,\"Name\"]}\n",
      "{\"seq\":-1,\"get\":[0,\"Name\"]}\n",
      "{\"seq\":\"1\",\"get\":[0,\"Name\"]}\n",
      "{\"seq\":1,\"get\":[0,\"Name\"],\"call\":[0,\"Name\",[]]}\n",
      "{\"seq\":1,\"put\":[0,\"Name\"]}\n",
      "{\"seq\":1,\"get\":{\"object\":0}}\n",
      "{\"seq\":1,\"get\":[0]}\n",
      "{\"seq\":1,\"get\":[0,\"Name\",[]]}\n",
      "{\"seq\":1,\"get\":[0,5]}\n",
      "{\"seq\":1,\"get\":[\"0\",\"Name\"]}\n",
      "{\"seq\":1,\"get\":[-1,\"Name\"]}\n",
      "{\"seq\":1,\"get\":[1.5,\"Name\"]}\n",
      "{\"seq\":1,\"get\":[18446744073709551616,\"Name\"]}\n",
      "{\"seq\":1,\"get\":[{\"bytes\":1},\"Name\"]}\n0\n",
      "{\"seq\":1,\"get\":[0,{\"bytes\":1}]}\n\xFF\n",
      // A pair of surrogates is one four-byte character in WTF-8.
      "{\"seq\":1,\"call\":[0,\"X\",[{\"bytes\":6}]]}\n\xED\xA0\xBD\xED\xB8\x80\n",
      "{\"seq\":1,\"call\":[0,\"DoJavaScript\"]}\n",
      "{\"seq\":1,\"call\":[0,\"DoJavaScript\",\"script\"]}\n",
      "{\"seq\":1,\"call\":[0,\"DoJavaScript\",[[\"nested\"]]]}\n",
      "{\"seq\":1,\"call\":[0,\"DoJavaScript\",[{\"object\":-2}]]}\n",
      "{\"seq\":1,\"call\":[0,\"DoJavaScript\",[{\"object\":1,\"more\":2}]]}\n",
      "{\"seq\":1,\"call\":[0,\"DoJavaScript\",[{\"bytes\":1.5}]]}\n",
  };
  for (const std::string& request : requests) {
    SCOPED_TRACE(request);
    EXPECT_THROW(request_of(request), WireError);
  }
  // The same rules for replies: exactly one known outcome, an error that is text, and no lists as
  // values. In the last one C3 calls for a continuation byte, which 28 is not.
  for (const char* reply :
       {"{\"seq\":1,\"value\":1,\"error\":\"x\"}\n", "{\"seq\":1,\"error\":5}\n",
        "{\"seq\":1,\"result\":1}\n", "{\"seq\":1,\"value\":[1]}\n", "\"value\"\n",
        "{\"seq\":1,\"error\":{\"bytes\":2}}\n\xC3\x28\n"}) {
    SCOPED_TRACE(reply);
    EXPECT_THROW(reply_of(reply), WireError);
  }
}

TEST(Wire, TextsThatAreNotWtf8CannotBeWritten) {
  // The check is made when the message is built, before any byte could be sent, and covers
  // arguments, member names and error texts alike. FF occurs in no UTF-8 text, and C0 80 is an
  // overlong form of NUL.
  EXPECT_THROW(standin::wire::write_request(1, {0, "DoJavaScript", std::vector<ValueView>{"\xFF"}}),
               WireError);
  EXPECT_THROW(standin::wire::write_request(1, {0, "\xFF", std::nullopt}), WireError);
  EXPECT_THROW(standin::wire::write_reply(1, Failure{"\xC0\x80"}), WireError);
}

TEST(MessageReader, CutsMessagesWhereverTheReadsFall) {
  // A block longer than one read goes straight into its text.
  const std::string long_text = std::string(300000, 'z') + "\n\xE1\xBB\x87";
  std::vector<Outgoing> sent;
  sent.push_back(standin::wire::write_request(1, {0, "ActiveDocument", std::nullopt}));
  sent.push_back(
      standin::wire::write_request(2, {1, "DoJavaScript", std::vector<ValueView>{long_text, ""}}));
  sent.push_back(standin::wire::write_reply(3, Value{"short"}));
  std::string input;
  for (const Outgoing& message : sent) input += bytes_of(message);
  // Single bytes split every header, block and line end, while the largest size offers the whole
  // input at once, up to the space the reader gives.
  for (std::size_t piece : {1, 2, 7, 4096, 1 << 20}) {
    SCOPED_TRACE(piece);
    standin::wire::MessageReader reader;
    // The unfinished header at the end must not be cut as a message; it only shows up as the
    // partial message checked below.
    std::vector<Incoming> messages = messages_of(input + "{\"seq\":", piece, reader);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(standin::wire::read_request(std::move(messages[1])),
              (Request{1, "DoJavaScript", std::vector<Value>{long_text, ""}}));
    EXPECT_EQ(standin::wire::read_reply(std::move(messages[2])), Reply{Value{"short"}});
    EXPECT_TRUE(reader.holds_partial_message());
  }
}

// A header that cannot be read is one message with a fault, and the stream
// stays in step; a block without its line end leaves the stream out of step.
TEST(MessageReader, KeepsInStepPastWhatItCannotRead) {
  // No reply is awaited here, so after an unreadable header the reader takes the very next line as
  // a new header.
  standin::wire::MessageReader reader;
  const std::vector<Incoming> messages = messages_of(
      "garbage\n{\"seq\":4,\"value\":{\"bytes\":-1}}\n{\"seq\":5,\"value\":{\"bytes\":2}}\nok\n", 5,
      reader);
  ASSERT_EQ(messages.size(), 3u);
  for (const Incoming& faulty : {messages[0], messages[1]}) {
    // The second header does spell out seq 4, but a faulty message carries no number at all.
    EXPECT_EQ(faulty.header.seq, std::nullopt);
    EXPECT_NE(faulty.fault, "");
    // A fault only surfaces as an exception when the message is read, so a caller can go on
    // cutting the ones after it.
    EXPECT_THROW(standin::wire::read_reply(faulty), WireError);
  }
  EXPECT_EQ(standin::wire::read_reply(messages[2]), Reply{Value{"ok"}});

  // After the 2 announced bytes "ok" an LF must follow; the X in its place means the sizes can no
  // longer be believed, so the reader throws instead of returning a fault.
  EXPECT_THROW(messages_of("{\"seq\":5,\"value\":{\"bytes\":2}}\nokX\n", 100, reader), WireError);
}

// A block no sender could hold can never arrive: the stream is out of step
// as soon as one is announced, whatever follows; one that could still come
// is waited for.
TEST(MessageReader, ABlockNoSenderCouldHoldLeavesTheStreamOutOfStep) {
  // The largest 64-bit number, and 2^57 + 1, which is far below it and would not be caught by an
  // overflow check alone.
  for (const char* size : {"18446744073709551615", "144115188075855873"}) {
    standin::wire::MessageReader reader;
    EXPECT_THROW(
        messages_of(std::string("{\"seq\":5,\"value\":{\"bytes\":") + size + "}}\nabc", 7, reader),
        WireError)
        << size;
  }
  // 1000 bytes are announced and 3 have come: no message and no exception, just a partial message.
  standin::wire::MessageReader reader;
  EXPECT_TRUE(messages_of("{\"seq\":5,\"value\":{\"bytes\":1000}}\nabc", 7, reader).empty());
  EXPECT_TRUE(reader.holds_partial_message());
}

// A header whose blocks cannot be measured leaves the stream out of step; a
// reader awaiting a reply drops lines until a header of that number or later.
TEST(MessageReader, GetsBackInStepAtTheAwaitedReply) {
  // Lines that could pass for a way back into step: a header of the awaited number that is never
  // closed, an empty line, a complete header with too low a number, and plain text. With 7
  // awaited, all four must be dropped silently.
  const std::string block = "{\"seq\":7,\"value\":1\n\n{\"seq\":6,\"value\":1}\nlast";
  for (const char* header :
       {"{\"seq\":6,\"value\":{\"bytes\":2.0}}", "{\"seq\":6,", "[{\"bytes\":2}]"}) {
    for (std::size_t piece : {1, 3, 4096}) {
      SCOPED_TRACE(std::string(header) + " in pieces of " + std::to_string(piece));
      standin::wire::MessageReader reader;
      // Has to be set before the faulty header is fed; without it the reader would try each
      // following line as a header and report more faults.
      reader.await_reply(7);
      const std::vector<Incoming> messages = messages_of(
          std::string(header) + "\n" + block + "\n{\"seq\":8,\"value\":{\"bytes\":2}}\nok\n", piece,
          reader);
      // One message for the faulty header and one for reply 8, which ends the search because 8 is
      // not below 7; nothing in between is reported.
      ASSERT_EQ(messages.size(), 2u);
      EXPECT_NE(messages[0].fault, "");
      EXPECT_EQ(messages[1].header.seq, 8u);
      EXPECT_EQ(standin::wire::read_reply(messages[1]), Reply{Value{"ok"}});
      EXPECT_FALSE(reader.holds_partial_message());
    }
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested because a compiler without __has_feature could not parse the call if it stood in the same
// condition as the defined() test.
#define SANITIZED 1
#endif
#endif

// How the messages a reader cut end: "too large" (dropped for memory),
// "unreadable" (another fault), or the reply's number.
std::string outcomes_of(const std::vector<Incoming>& messages) {
  std::string outcomes;
  for (const Incoming& message : messages) {
    // Rests on the wording of the reader's fault text: if that changes, a dropped header counts as
    // "unreadable" and the cases below fail. A reply without a number shows as "reply 0".
    outcomes += message.fault.find("too large for the memory") != std::string::npos ? "too large"
                : !message.fault.empty()
                    ? "unreadable"
                    : "reply " + std::to_string(message.header.seq.value_or(0));
    outcomes += "; ";
  }
  return outcomes;
}

// What a reader cuts of `before`, then a header line of `length` bytes and
// `after`; the long line is fed as it arrives, never held by the test.
std::string outcomes_around_long_header(std::optional<std::uint64_t> awaited,
                                        const std::string& before, std::size_t length,
                                        const std::string& after) {
  standin::wire::MessageReader reader;
  if (awaited) reader.await_reply(*awaited);
  // Leaves a JSON string open in the header, so the filler that follows belongs to the same line
  // until the closing quote, brace and LF are fed.
  std::vector<Incoming> messages = messages_of(before + "{\"seq\":9,\"value\":\"", 1 << 16, reader);
  for (std::size_t left = length; left > 0;) {
    // The filler is written straight into the reader's own space, so the reader is the one that
    // runs out of memory, not the test.
    const std::span<char> space = reader.free_space();
    const std::size_t n = std::min(space.size(), left);
    std::memset(space.data(), 'a', n);
    reader.commit(n);
    left -= n;
    while (auto message = reader.next()) messages.push_back(std::move(*message));
  }
  // Fed to the same reader, and appended after the messages already cut, so the outcomes keep the
  // order of the stream.
  for (Incoming& message : messages_of("\"}\n" + after, 1 << 16, reader))
    messages.push_back(std::move(message));
  return outcomes_of(messages) + (reader.holds_partial_message() ? "partial" : "whole");
}

// Limits this process to the address space it takes now and `headroom`.
void leave_address_space(std::size_t headroom) {
  // The first field of statm is the size of the whole address space, counted in pages.
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  rlimit limit{};
  ::getrlimit(RLIMIT_AS, &limit);
  // Only the soft limit is replaced; the hard one stays as getrlimit filled it in. With 4096-byte
  // pages, 25000 pages and 64 MiB of headroom give 102400000 + 67108864 = 169508864 bytes.
  limit.rlim_cur =
      static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + headroom;
  ::setrlimit(RLIMIT_AS, &limit);
}

// A header line that the reader's memory cannot hold is dropped up to its
// line end: its message arrives with a fault, and a reader awaiting a reply
// is out of step until that reply's header, for the blocks it may have
// announced. Each case runs in a child process short of address space.
TEST(MessageReader, DropsAHeaderLineTooLongForMemoryAndStaysInStep) {
#ifdef SANITIZED
  GTEST_SKIP() << "an address-space limit leaves the sanitizers no room";
#endif
  constexpr std::size_t kHeadroom = std::size_t{64} << 20;
  // More than twice the headroom, so the line cannot fit however the reader lays out its buffer.
  constexpr std::size_t kLength = std::size_t{160} << 20;
  const std::string reply7 = "{\"seq\":7,\"value\":{\"bytes\":2}}\nok\n";
  struct Case {
    const char* label;
    std::optional<std::uint64_t> awaited;
    std::string before;
    std::string after;
    const char* outcomes;
  };
  // In the second case the stray line is dropped without a message, because the reader is
  // searching for reply 7. In the first no reply is awaited, so reply 7 has to follow the long
  // line directly.
  const Case cases[] = {
      {"a reader of requests", std::nullopt, "", reply7, "too large; reply 7; whole"},
      {"a reader awaiting reply 7", 7, "", "a stray block\n" + reply7, "too large; reply 7; whole"},
      // Out of step already: the long line is one more to drop, with no message.
      {"a reader out of step", 7, "{\"seq\":6,\n", reply7, "unreadable; reply 7; whole"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The limit applies to the whole process and must end with the child. The child prints its
    // outcomes to stderr for a failing run and leaves through _Exit, which skips destructors and
    // exit handlers.
    EXPECT_EXIT(
        {
          leave_address_space(kHeadroom);
          const std::string outcomes =
              outcomes_around_long_header(c.awaited, c.before, kLength, c.after);
          std::fprintf(stderr, "%s\n", outcomes.c_str());
          std::_Exit(outcomes == c.outcomes ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

TEST(MessageSender, SendsEveryPieceThroughPartialWrites) {
  int ends[2];
  // Both ends are non-blocking: one thread plays sender and receiver, so a full or empty socket
  // must return at once or the test would hang.
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends), 0);
  const posix::UniqueFd sending(ends[0]);
  const posix::UniqueFd receiving(ends[1]);
  // Far smaller than the 1 MiB text, so the message cannot leave in one go and the sender has to
  // resume in the middle of a block.
  const int small = 4096;
  ::setsockopt(sending.get(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  const std::string long_text(1 << 20, 'a');
  Outgoing message = standin::wire::write_request(
      8, {0, "DoJavaScript", std::vector<ValueView>{long_text, "", "b"}});
  // Taken before the message is moved into the sender.
  const std::string expected = bytes_of(message);
  standin::wire::MessageSender sender(std::move(message));
  std::string received;
  char buffer[1000];
  while (!sender.done()) {
    // An assertion rather than an expectation, since a sender that failed might never be done and
    // the loop would not end.
    ASSERT_TRUE(sender.send_pending(sending.get()));
    ssize_t n;
    while ((n = ::recv(receiving.get(), buffer, sizeof buffer, 0)) > 0) received.append(buffer, n);
  }
  ssize_t n;
  while ((n = ::recv(receiving.get(), buffer, sizeof buffer, 0)) > 0) received.append(buffer, n);
  EXPECT_EQ(received, expected);
}

TEST(LineBuffer, CutsLinesWhereverTheReadsFall) {
  const std::string input = "first\n\nthird line\n" + std::string(100000, 'z') + "\nend";
  // An empty line counts as a line; "end" is missing because no LF follows it.
  const std::vector<std::string> expected{"first", "", "third line", std::string(100000, 'z')};
  for (std::size_t piece : {1, 2, 7, 4096, 1 << 20}) {
    SCOPED_TRACE(piece);
    standin::wire::LineBuffer buffer;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < input.size(); at += piece) {
      const std::size_t n = std::min(piece, input.size() - at);
      // Unlike the message reader, this buffer is told how much space is wanted, and the copy
      // relies on getting at least `n` bytes.
      std::memcpy(buffer.free_space(n).data(), input.data() + at, n);
      buffer.commit(n);
      while (auto line = buffer.next_line()) lines.emplace_back(*line);
    }
    EXPECT_EQ(lines, expected);
    // The unfinished line stays available without being handed out as a line.
    EXPECT_EQ(buffer.waiting(), "end");
  }
}

TEST(Table, SocketFileNamesAreSafe) {
  using standin::table::socket_file_name;
  // Each unsafe byte becomes % and two hex digits. Encoding the slash keeps the name inside the
  // directory, and encoding % itself keeps a name that contains "%2F" apart from one with a slash.
  // The suffix turns ".." into an ordinary file name.
  EXPECT_EQ(socket_file_name("Illustrator.Application"), "Illustrator.Application.sock");
  EXPECT_EQ(socket_file_name("a/b c%"), "a%2Fb%20c%25.sock");
  EXPECT_EQ(socket_file_name(".."), "...sock");
  EXPECT_EQ(socket_file_name("\xC3\xA9"), "%C3%A9.sock");
}

class RuntimeDirectory : public testing::Test {
 protected:
  // Only points the setting at the path and creates nothing. The variable belongs to the whole
  // process and is not restored, so each test sets its own.
  std::string use(const std::string& directory) {
    ::setenv("XDG_RUNTIME_DIR", directory.c_str(), 1);
    return directory;
  }
  // Returns the error text, or "(accepted)" when nothing was refused, so a search for the expected
  // words fails visibly in that case. Other exceptions are not caught.
  std::string refusal(standin::table::Directory how) {
    try {
      standin::table::runtime_directory(how);
    } catch (const standin::table::TableError& error) {
      return error.what();
    }
    return "(accepted)";
  }
  standin_test::TemporaryDirectory parent_;
};

TEST_F(RuntimeDirectory, IsCreatedPrivateWhenAsked) {
  using standin::table::Directory;
  const std::string directory = use(parent_.path() + "/run");
  // Must come before the call with `create`, which makes the directory and would leave nothing to
  // refuse.
  EXPECT_NE(refusal(Directory::must_exist).find(directory), std::string::npos);
  EXPECT_EQ(standin::table::runtime_directory(Directory::create), directory);
  struct stat info {};
  ASSERT_EQ(::stat(directory.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(standin::table::socket_path("Illustrator.Application", Directory::must_exist),
            directory + "/Illustrator.Application.sock");
}

TEST_F(RuntimeDirectory, IsRefusedWhenOthersCouldReachIt) {
  using standin::table::Directory;
  const std::string open = use(parent_.path() + "/open");
  ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
  // Set with chmod because the mode given to mkdir is cut down by the umask. 0750 lets the group
  // in, and even `create` refuses such a directory rather than tightening it.
  ASSERT_EQ(::chmod(open.c_str(), 0750), 0);
  EXPECT_NE(refusal(Directory::create).find("open to other users"), std::string::npos);

  const std::string link = use(parent_.path() + "/link");
  // The target is itself a private directory of this user, so being a link is the only ground for
  // refusal.
  ASSERT_EQ(::symlink(parent_.path().c_str(), link.c_str()), 0);
  EXPECT_NE(refusal(Directory::create).find("not a directory"), std::string::npos);

  // Only root can give a directory away, so other users skip this part. The mode is 0700, which
  // leaves the owner as the one thing wrong.
  if (::geteuid() == 0) {
    const std::string foreign = use(parent_.path() + "/foreign");
    ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    EXPECT_NE(refusal(Directory::create).find("another user"), std::string::npos);
  }
}

TEST_F(RuntimeDirectory, RelativeSettingIsIgnored) {
  // The fallback carries the effective user id, such as /tmp/illustrator-standin-1000 for user
  // 1000. It lies outside `parent_` and so is not removed with it.
  use("relative/dir");
  EXPECT_EQ(standin::table::runtime_directory(standin::table::Directory::create),
            "/tmp/illustrator-standin-" + std::to_string(::geteuid()));
}

TEST(Table, PeerOfTheSameUserIsAccepted) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  const posix::UniqueFd first(ends[0]);
  const posix::UniqueFd second(ends[1]);
  EXPECT_TRUE(standin::table::peer_is_same_user(first.get()));
  // A duplicate, so that the standard error stream itself is not handed to UniqueFd. A descriptor
  // without a peer gives false, not an exception.
  const posix::UniqueFd not_a_socket(::dup(STDERR_FILENO));
  EXPECT_FALSE(standin::table::peer_is_same_user(not_a_socket.get()));
}

}  // namespace
