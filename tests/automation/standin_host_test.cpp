// The stand-in host as a real process, reached through the sidecar's
// automation backend and through raw sockets.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "automation/automation.h"
#include "json/writer.h"
#include "standin_process.h"
#include "wire/message_reader.h"
#include "wire/table.h"
#include "wire/unique_fd.h"
#include "wire/wire.h"

namespace {

using namespace std::string_literals;
using automation::ObjectPtr;
using standin_test::StandinProcess;
using standin_test::TemporaryDirectory;

// Also the stem of the socket's file name, as socket_path below builds it.
constexpr const char* kProgId = "Illustrator.Application";
// Compared in full, so a change of the backend's wording has to be made here too.
constexpr const char* kGone = "The automation host is no longer available";

std::string text_of(automation::Value value) {
  return automation::take_text(std::move(value), "value");
}

ObjectPtr object_of(automation::Value value) {
  return automation::take_object(std::move(value), "value");
}

std::string run_script(const ObjectPtr& app, const std::string& script) {
  return text_of(app->call("DoJavaScript", {script}));
}

// What the failure of `call` says.
template <class Call>
std::string failure_of(Call call) {
  // Catches automation::Error and what derives from it; another exception goes on and fails the
  // test. A call that succeeds gives a text of its own, which then shows up in the failed
  // comparison.
  try {
    call();
  } catch (const automation::Error& error) {
    return error.what();
  }
  return "(no failure)";
}

// Each test has its own runtime directory, so hosts of different tests do not meet on one socket.
// A host is a local of the test body and is destroyed before these members, so the directories
// outlive it.
class StandinHost : public testing::Test {
 protected:
  // Has to be set before a host starts or attach looks for one. The last argument replaces a value
  // the environment already has.
  void SetUp() override { ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1); }

  std::string socket_path() const { return runtime_.path() + "/Illustrator.Application.sock"; }

  // Writes a document description and returns its path. The file is named by a counter rather than
  // by `name`, which may hold quotes or control characters, and json::write escapes those in the
  // content.
  std::string document(const std::string& name) {
    const std::string content =
        json::write(json::Object{{"name", name}, {"fullName", "/docs/" + name}});
    return files_.write_file("document" + std::to_string(++documents_) + ".json", content);
  }

  // A host that does not get ready is recorded as a failure but still returned. That is why the
  // tests assert that attach gave an object before they use it.
  std::unique_ptr<StandinProcess> start_host(const std::vector<std::string>& documents = {}) {
    auto host = std::make_unique<StandinProcess>(documents, files_.path() + "/stderr.txt");
    EXPECT_TRUE(host->wait_ready()) << host->error_output();
    return host;
  }

  // A raw connection to the host's socket.
  posix::UniqueFd connect_raw() const {
    // SOCK_CLOEXEC keeps the descriptor out of programs started later, which could otherwise hold
    // the connection open after the test has closed it.
    posix::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = standin::table::socket_address(socket_path());
    // A failed connect is recorded and the unconnected socket still returned, so later sends on it
    // fail as well.
    EXPECT_EQ(::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
              0);
    return socket;
  }

  TemporaryDirectory runtime_;
  TemporaryDirectory files_;
  int documents_ = 0;
};

// A call that changes the document state: it redraws, which the snapshot
// counts. Requests that fail or are refused must never run it.
const std::string kRedrawCall =
    "{\"seq\":1,\"call\":[0,\"DoJavaScript\",[\"app.redraw(); 'ran'\"]]}";

std::string snapshot_of(StandinProcess& host) {
  return host.control("{\"command\": \"snapshot\"}");
}

// True when the host has closed `socket`: its end, or a reset as the host
// closed with bytes unread.
bool closed_by_host(int socket) {
  // Blocks until the host sends something or closes. One byte of a reply is enough to make this
  // false, so it also shows that no answer came first.
  char byte = 0;
  return ::recv(socket, &byte, 1, 0) <= 0;
}

void send_raw(int socket, const std::string& bytes) {
  // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
  // would end the whole test program. The bytes are expected to go out in a single send.
  EXPECT_EQ(::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(bytes.size()));
}

// The next whole message from the host; nullopt when it closes instead.
std::optional<standin::wire::Incoming> receive_raw(int socket,
                                                   standin::wire::MessageReader& reader) {
  while (true) {
    // Messages already buffered are handed out before the socket is read again, because one recv
    // can bring several replies. Reading first could block while a whole reply lies in the reader.
    if (auto message = reader.next()) return message;
    const std::span<char> space = reader.free_space();
    const ssize_t n = ::recv(socket, space.data(), space.size(), 0);
    if (n <= 0) return std::nullopt;
    // The reader cannot tell how much of its free space was filled until it is told here.
    reader.commit(static_cast<std::size_t>(n));
  }
}

// Sends `bytes` and reads one reply: its number and what it says.
struct RawReply {
  std::optional<std::uint64_t> seq;
  standin::wire::Reply reply;
};
// The reader lives for this one call, so bytes received beyond the first reply are lost with it.
// Use this for one request at a time; for several, keep one reader and call receive_raw.
RawReply exchange_raw(int socket, const std::string& bytes) {
  send_raw(socket, bytes);
  standin::wire::MessageReader reader;
  std::optional<standin::wire::Incoming> message = receive_raw(socket, reader);
  if (!message) throw std::runtime_error("the host closed the connection");
  const std::optional<std::uint64_t> seq = message->header.seq;
  return {seq, standin::wire::read_reply(std::move(*message))};
}

bool is_failure(const RawReply& raw) {
  return std::holds_alternative<standin::wire::Failure>(raw.reply);
}

TEST_F(StandinHost, DocumentNamesArriveExactly) {
  const std::vector<std::string> names{
      "Tài liệu tiếng Việt.ai",
      "astral \xF0\x9F\x98\x80 and \xF0\x90\x8D\x88.ai",
      "lone \xED\xA0\x80 high and \xED\xB0\x80 low.ai",
      "quote \" backslash \\ tab \t cr \r.ai",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // Declared inside the loop so that it is destroyed before the next one starts, as a second
    // host is refused while one runs.
    auto host = start_host({document(name)});
    const ObjectPtr app = automation::attach(kProgId);
    // ASSERT leaves the test here, since the next lines dereference the pointer.
    ASSERT_NE(app, nullptr);
    const ObjectPtr doc = object_of(app->get("ActiveDocument"));
    EXPECT_EQ(text_of(doc->get("Name")), name);
    EXPECT_EQ(text_of(doc->get("FullName")), "/docs/" + name);
  }
}

TEST_F(StandinHost, DoJavaScriptReturnsTextAndScriptErrorsArriveAsErrors) {
  auto host = start_host({document("a.ai")});
  const ObjectPtr app = automation::attach(kProgId);
  ASSERT_NE(app, nullptr);
  // The doubled backslashes leave the escapes for the script engine to read, while the expected
  // text holds the UTF-8 bytes. That literal is split before 42, because the hex escape would
  // otherwise take both digits as its own.
  EXPECT_EQ(run_script(app, "'Vi\\u1EC7t ' + '\\uD83D\\uDE00' + 6 * 7"),
            "Vi\xE1\xBB\x87t \xF0\x9F\x98\x80"
            "42");
  // A lone surrogate comes back in its three-byte form, neither replaced nor refused.
  EXPECT_EQ(run_script(app, "String.fromCharCode(0xD800) + 'x'"), "\xED\xA0\x80x");
  // Only looks for the message within the error, so the host may put more text around it.
  EXPECT_NE(failure_of([&] {
              run_script(app, "throw new Error('brok\\u1EBFn')");
            }).find("brok\xE1\xBA\xBFn"),
            std::string::npos);
  // A failed call leaves the connection usable.
  EXPECT_EQ(run_script(app, "'still here'"), "still here");
}

TEST_F(StandinHost, LargeScriptsAndRepliesGoThrough) {
  auto host = start_host({document("a.ai")});
  const ObjectPtr app = automation::attach(kProgId);
  ASSERT_NE(app, nullptr);
  std::string payload;
  // Each round adds 9 bytes, 18 million in all. As 9 is odd, the ends of a buffer whose size is a
  // power of two fall on each byte of the pattern in turn, inside the multi-byte characters too.
  for (int i = 0; i < 2'000'000; ++i) payload += "\xE1\xBB\x87 x\xF0\x9F\x98\x80";  // ~20 MB
  // The payload has no quote, backslash or line end, so it can stand between quotes unescaped and
  // must come back identical.
  EXPECT_EQ(run_script(app, "'" + payload + "'"), payload);
}

TEST_F(StandinHost, ActiveDocumentFailsWithTheHostsTextWhenNoneIsOpen) {
  auto host = start_host();
  const ObjectPtr app = automation::attach(kProgId);
  ASSERT_NE(app, nullptr);
  // Any text will do, as long as an automation::Error arrives.
  EXPECT_NE(failure_of([&] { app->get("ActiveDocument"); }), "(no failure)");
  EXPECT_EQ(run_script(app, "'ok'"), "ok");
}

TEST_F(StandinHost, AttachFindsNothingWithoutARunningHost) {
  EXPECT_EQ(automation::attach(kProgId), nullptr);
  ::setenv("XDG_RUNTIME_DIR", (runtime_.path() + "/missing").c_str(), 1);
  // A missing directory is treated like a missing socket: a null pointer and no exception.
  EXPECT_EQ(automation::attach(kProgId), nullptr);
}

TEST_F(StandinHost, StopsCleanlyAndRemovesItsSocket) {
  struct Stop {
    const char* label;
    // A plain function pointer is enough because the lambdas capture nothing; the host comes in as
    // the argument.
    void (*stop)(StandinProcess&);
  };
  const Stop stops[] = {
      {"SIGTERM", [](StandinProcess& host) { host.send_signal(SIGTERM); }},
      {"SIGINT", [](StandinProcess& host) { host.send_signal(SIGINT); }},
      {"end of input", [](StandinProcess& host) { host.close_input(); }},
      {"quit command",
       [](StandinProcess& host) {
         // Searching backwards from position 0 can match only at the very start, so this tests a
         // prefix and leaves the rest of the reply open.
         EXPECT_EQ(host.control("{\"command\": \"quit\"}").rfind("{\"ok\": true", 0), 0u);
       }},
  };
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.label);
    auto host = start_host({document("a.ai")});
    stop.stop(*host);
    // Waits for the process to end before looking for the socket file, which may still be there
    // while the host shuts down. Status 0 shows that even a signal led to an ordinary exit.
    EXPECT_EQ(host->wait_exit(), 0);
    EXPECT_NE(::access(socket_path().c_str(), F_OK), 0);
    EXPECT_EQ(automation::attach(kProgId), nullptr);
  }
}

TEST_F(StandinHost, ControlCommandsAreAnsweredOnePerLine) {
  auto host = start_host({document("a.ai")});
  const ObjectPtr app = automation::attach(kProgId);
  ASSERT_NE(app, nullptr);
  // A blank line gets no reply; a CR before the LF is a Windows line end.
  const std::string reply = host->control(" \t\n{\"command\": \"snapshot\"}\r");
  EXPECT_EQ(reply.rfind("{\"ok\": true", 0), 0u) << reply;
  EXPECT_EQ(host->control("{\"command\": \"no such\"}").rfind("{\"ok\": false", 0), 0u);
  // An unknown command is refused without disturbing the connections being served.
  EXPECT_EQ(run_script(app, "'still serving'"), "still serving");
}

TEST_F(StandinHost, ABusyHostRefusesCallsWithoutRunningThem) {
  auto host = start_host({document("a.ai")});
  const std::string before = snapshot_of(*host);
  // On the wire the refusal is a reply of its own.
  const posix::UniqueFd raw = connect_raw();
  // Each busy command answers with the number of calls refused since the previous one. Here that
  // is 0, then 1 for the raw call, then 2 for the backend's first two attempts.
  EXPECT_EQ(host->control(R"({"command": "busy", "calls": 1})"), R"({"ok": true, "rejected": 0})");
  const RawReply refused = exchange_raw(raw.get(), kRedrawCall + "\n");
  EXPECT_EQ(refused.seq, 1u);
  EXPECT_EQ(refused.reply, standin::wire::Reply{standin::wire::Rejected{
                               "Illustrator is busy and did not run the call"}});
  // The script would redraw if it ran, so an identical snapshot shows that it did not.
  EXPECT_EQ(snapshot_of(*host), before);
  // The backend makes a refused call again, with the same script, which runs once.
  const ObjectPtr app = automation::attach(kProgId);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(host->control(R"({"command": "busy", "calls": 2})"), R"({"ok": true, "rejected": 1})");
  // The host refuses two attempts, so it is the third that runs the script.
  EXPECT_EQ(run_script(app, "app.redraw(); 'ran'"), "ran");
  EXPECT_EQ(host->control(R"({"command": "busy", "calls": 0})"), R"({"ok": true, "rejected": 2})");
  const std::string after = snapshot_of(*host);
  // One redraw in all: the raw call and the two refused attempts added none.
  EXPECT_NE(after.find("\"redraws\": 1"), std::string::npos) << after;
}

TEST_F(StandinHost, AHostThatTakesTheScriptAloneRefusesMoreWithoutRunningTheScript) {
  auto host = start_host(
      {files_.write_file("alone.json", R"({"name": "alone.ai", "host": {"scriptOnly": true}})")});
  const std::string before = snapshot_of(*host);
  // On the wire the refusal is a reply of its own.
  const posix::UniqueFd raw = connect_raw();
  // The null and the 1 have the same shape as the empty value and the 1.0 the backend is given
  // below, so both ways meet the same refusal.
  const RawReply refused = exchange_raw(
      raw.get(), "{\"seq\":1,\"call\":[0,\"DoJavaScript\",[\"app.redraw(); 'ran'\",null,1]]}\n");
  EXPECT_EQ(refused.reply, standin::wire::Reply{standin::wire::ArgumentCountRefused{
                               "DoJavaScript takes one argument here, the script's text"}});
  EXPECT_EQ(snapshot_of(*host), before);
  // The backend asks again with the script alone, which runs once.
  const ObjectPtr app = automation::attach(kProgId);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(text_of(app->call("DoJavaScript", {"app.redraw(); 'ran'"s, std::monostate{}, 1.0})),
            "ran");
  // Later calls through this object start with the script alone and skip the refused attempt.
  EXPECT_TRUE(app->takes_first_argument_only("DoJavaScript"));
  const std::string after = snapshot_of(*host);
  EXPECT_NE(after.find("\"redraws\": 1"), std::string::npos) << after;
}

TEST_F(StandinHost, SocketLeftByAKilledHostIsReplaced) {
  auto killed = start_host({document("old.ai")});
  // SIGKILL cannot be caught, so the host has no chance to remove its socket.
  killed->send_signal(SIGKILL);
  // wait_exit gives a death by signal as 128 plus the signal's number, here 137, apart from the
  // host's own exit codes.
  EXPECT_EQ(killed->wait_exit(), 128 + SIGKILL);
  // Without the leftover file the rest would prove nothing, so the test stops here if it is
  // missing.
  ASSERT_EQ(::access(socket_path().c_str(), F_OK), 0);
  // The file exists but nobody listens on it, which counts as no host.
  EXPECT_EQ(automation::attach(kProgId), nullptr);

  auto host = start_host({document("new.ai")});
  const ObjectPtr app = automation::attach(kProgId);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(text_of(object_of(app->get("ActiveDocument"))->get("Name")), "new.ai");
}

TEST_F(StandinHost, SecondHostIsRefusedWhileOneRuns) {
  auto first = start_host({document("first.ai")});
  // Has its own error file, so the message searched for below cannot come from the first host.
  StandinProcess second({document("second.ai")}, files_.path() + "/second.txt");
  // An empty line means the second host ended its output without reporting itself ready.
  EXPECT_EQ(second.read_line(), "");
  EXPECT_EQ(second.wait_exit(), 1);
  EXPECT_NE(second.error_output().find("already running"), std::string::npos)
      << second.error_output();

  // The refused host must leave the first one's socket in place and reachable.
  const ObjectPtr app = automation::attach(kProgId);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(text_of(object_of(app->get("ActiveDocument"))->get("Name")), "first.ai");
}

TEST_F(StandinHost, ReferencesFailOnceTheHostQuitsAndNeverReachANewOne) {
  auto host = start_host({document("a.ai")});
  const ObjectPtr app = automation::attach(kProgId);
  ASSERT_NE(app, nullptr);
  const ObjectPtr doc = object_of(app->get("ActiveDocument"));
  host->send_signal(SIGTERM);
  EXPECT_EQ(host->wait_exit(), 0);

  // Both the document and the application object it came from are tried, as each holds on to the
  // lost connection.
  EXPECT_EQ(failure_of([&] { doc->get("Name"); }), kGone);
  EXPECT_EQ(failure_of([&] { app->get("ActiveDocument"); }), kGone);

  // The kind tells the loss apart, whatever the text.
  EXPECT_THROW(doc->get("Name"), automation::Gone);
  EXPECT_THROW(run_script(app, "'x'"), automation::Gone);

  auto restarted = start_host({document("b.ai")});
  // The new host listens at the same path, yet the old references do not connect again. If they
  // did, their object numbers could name different objects there.
  EXPECT_EQ(failure_of([&] { doc->get("Name"); }), kGone);
  EXPECT_EQ(failure_of([&] { run_script(app, "'x'"); }), kGone);
  // Only a new attach reaches the new host.
  const ObjectPtr fresh = automation::attach(kProgId);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(text_of(object_of(fresh->get("ActiveDocument"))->get("Name")), "b.ai");
}

// An object goes to its host as a reference (the stand-in's DoJavaScript
// refuses one where it takes an empty value); a null object is an empty
// value; an object of another connection is refused before anything is sent.
TEST_F(StandinHost, ObjectArgumentsGoAsReferencesToTheirOwnHostOnly) {
  auto host = start_host({document("a.ai")});
  const ObjectPtr app = automation::attach(kProgId);
  ASSERT_NE(app, nullptr);
  const ObjectPtr doc = object_of(app->get("ActiveDocument"));
  // The null object arrives as an empty value, which DoJavaScript accepts after the script.
  EXPECT_EQ(text_of(app->call("DoJavaScript", {"'ran'"s, ObjectPtr{}})), "ran");
  EXPECT_EQ(failure_of([&] {
              app->call("DoJavaScript", {"'ran'"s, doc});
            }),
            "the stand-in passes no arguments to scripts: leave them out");
  // A second attach opens a connection of its own, so `doc` is foreign to it although the same
  // process serves both.
  const ObjectPtr other = automation::attach(kProgId);
  ASSERT_NE(other, nullptr);
  const std::string before = snapshot_of(*host);
  EXPECT_EQ(failure_of([&] {
              other->call("DoJavaScript", {"app.redraw(); 'ran'"s, doc});
            }),
            "An object of another automation host cannot be passed to this one");
  EXPECT_EQ(snapshot_of(*host), before);
  // The refusal comes before anything is sent, so this connection stays in step and usable.
  EXPECT_EQ(run_script(other, "'still here'"), "still here");
}

TEST_F(StandinHost, HostileBytesGetAnErrorOrLoseTheirConnection) {
  auto host = start_host({document("a.ai")});
  const std::string before = snapshot_of(*host);
  // Lines broken in one way each. 18446744073709551616 is 2^64, one more than 64 bits hold. The
  // block of two FF bytes has the right length and line end, so only its text is bad and the
  // stream stays in step. The entry with a zero byte needs the s suffix, or it would be cut short
  // there.
  std::vector<std::string> malformed{
      "garbage\n",
      "\xFF\xFE\x00\x01\n"s,
      "{}\n",
      "{\"get\":[0,\"Name\"]}\n",
      "{\"seq\":1,\"get\":[0]}\n",
      "{\"seq\":1,\"get\":[-1,\"Name\"]}\n",
      "{\"seq\":1,\"get\":[18446744073709551616,\"Name\"]}\n",
      "{\"seq\":1,\"get\":[0,\"Name\"],\"call\":[0,\"Name\",[]]}\n",
      "{\"seq\":1,\"call\":[0,\"DoJavaScript\",[[1]]]}\n",
      "{\"seq\":1,\"call\":[0,\"DoJavaScript\",[{\"object\":\"1\"}]]}\n",
      "{\"seq\":1,\"call\":[0,\"DoJavaScript\",[{\"bytes\":2}]]}\n\xFF\xFF\n",
      "{\"seq\":1,\"get\":[99999,\"Name\"]}\n",
      std::string(100000, '[') + "\n",
  };
  // A call cut short anywhere is no call: it gets an error and never runs.
  for (std::size_t length = 0; length < kRedrawCall.size(); ++length)
    malformed.push_back(kRedrawCall.substr(0, length) + "\n");
  // One connection takes all the malformed lines in a row, so each must get exactly one failure
  // and leave the next line to be read from its start.
  const posix::UniqueFd socket = connect_raw();
  for (const std::string& line : malformed) {
    SCOPED_TRACE(line.substr(0, 60));
    EXPECT_TRUE(is_failure(exchange_raw(socket.get(), line)));
  }
  // A valid request after all of them is still answered under its own number, and the document
  // gets reference 1, so the failures used up none.
  const RawReply document =
      exchange_raw(socket.get(), "{\"seq\":12,\"get\":[0,\"ActiveDocument\"]}\n");
  EXPECT_EQ(document.seq, 12u);
  EXPECT_EQ(document.reply,
            standin::wire::Reply{standin::wire::Value{standin::wire::Reference{1}}});

  // Connections left mid-message or mid-call; a call left without its line
  // end, or without the whole of its blocks, is dropped unrun.
  for (const std::string& unfinished :
       {std::string("{\"seq\":1,\"get\":[0,"), std::string(1 << 20, 'x'), kRedrawCall,
        "{\"seq\":1,\"call\":[0,\"DoJavaScript\",[{\"bytes\":15}]]}\napp.redraw(); 1"s,
        "{\"seq\":1,\"call\":[0,\"DoJavaScript\",[{\"bytes\":15}]]}\napp.redraw()"s,
        std::string("{\"seq\":1,\"call\":[0,\"DoJavaScript\",[\"'") + std::string(1 << 20, 'y') +
            "'\"]]}\n"}) {
    // Closed at the end of each round, right after the send. The block cases announce 15 bytes:
    // "app.redraw(); 1" has all 15 but lacks the line end, and "app.redraw()" stops at 12.
    const posix::UniqueFd left = connect_raw();
    ::send(left.get(), unfinished.data(), unfinished.size(), MSG_NOSIGNAL);
  }

  const ObjectPtr app = automation::attach(kProgId);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(run_script(app, "'fine'"), "fine");
  // Covers the malformed lines and the abandoned connections together: no redraw came from any of
  // them.
  EXPECT_EQ(snapshot_of(*host), before);
}

// Each reply carries the number of its request, whatever the numbers are and
// however many requests wait.
TEST_F(StandinHost, RepliesCarryTheNumbersOfTheirRequests) {
  auto host = start_host({document("a.ai")});
  const posix::UniqueFd socket = connect_raw();
  // All four requests go out before a reply is read. The second names object 1, which exists only
  // once the first is answered, so they must be handled in order. The numbers fall, repeat and
  // reach the largest 64-bit value. The block counts bytes, not characters: two quotes and a
  // two-byte letter make 4.
  send_raw(
      socket.get(),
      "{\"seq\":41,\"get\":[0,\"ActiveDocument\"]}\n{\"seq\":7,\"get\":[1,\"Name\"]}\n"
      "{\"seq\":18446744073709551615,\"call\":[0,\"DoJavaScript\",[{\"bytes\":4}]]}\n'\xC3\xA9'\n"
      "{\"seq\":7,\"get\":[1,\"Nope\"]}\n");
  // One reader serves all four replies, since bytes of the next may arrive along with the current
  // one.
  standin::wire::MessageReader reader;
  std::vector<std::pair<std::optional<std::uint64_t>, standin::wire::Reply>> replies;
  for (int i = 0; i < 4; ++i) {
    std::optional<standin::wire::Incoming> message = receive_raw(socket.get(), reader);
    ASSERT_TRUE(message);
    // Copied before the message is moved from. The arguments of emplace_back have no fixed order
    // of evaluation, so reading it there could come too late.
    const auto seq = message->header.seq;
    replies.emplace_back(seq, standin::wire::read_reply(std::move(*message)));
  }
  using standin::wire::Value;
  EXPECT_EQ(replies[0], std::make_pair(std::optional<std::uint64_t>(41),
                                       standin::wire::Reply{Value{standin::wire::Reference{1}}}));
  EXPECT_EQ(replies[1],
            std::make_pair(std::optional<std::uint64_t>(7), standin::wire::Reply{Value{"a.ai"}}));
  EXPECT_EQ(replies[2], std::make_pair(std::optional<std::uint64_t>(18446744073709551615u),
                                       standin::wire::Reply{Value{"\xC3\xA9"}}));
  // The second use of number 7 is answered under that number too, this time with a failure whose
  // text is left open.
  EXPECT_EQ(replies[3].first, 7u);
  EXPECT_TRUE(std::holds_alternative<standin::wire::Failure>(replies[3].second));
}

// A block not followed by its line end leaves the stream out of step: that
// connection closes, and only that one.
TEST_F(StandinHost, StreamOutOfStepClosesOnlyItsConnection) {
  auto host = start_host({document("a.ai")});
  const std::string before = snapshot_of(*host);
  const posix::UniqueFd socket = connect_raw();
  // Shows that the connection works and accounts for the single redraw expected at the end.
  EXPECT_EQ(exchange_raw(socket.get(), kRedrawCall + "\n").reply,
            standin::wire::Reply{standin::wire::Value{"ran"}});
  // The block is one byte long, so an X stands where its line end belongs. A complete, valid call
  // follows, which a host that searched for the next line would run.
  send_raw(socket.get(),
           "{\"seq\":2,\"call\":[0,\"DoJavaScript\",[{\"bytes\":1}]]}\n1X" + kRedrawCall + "\n");
  EXPECT_TRUE(closed_by_host(socket.get()));

  const ObjectPtr app = automation::attach(kProgId);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(run_script(app, "'fine'"), "fine");
  // One redraw: nothing after the broken block ran.
  const std::string after = snapshot_of(*host);
  EXPECT_NE(after.find("\"redraws\": 1"), std::string::npos) << after;
  // Starting from 0 is what makes the count of 1 mean the first call alone.
  EXPECT_NE(before.find("\"redraws\": 0"), std::string::npos) << before;
}

TEST_F(StandinHost, ConnectionOfAnotherUserIsDropped) {
  // Only root can take on another user's identity, so elsewhere the test is reported as skipped,
  // not passed.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  auto host = start_host({document("a.ai")});
  const std::string before = snapshot_of(*host);
  const std::string path = socket_path();
  // The child leaves through _exit on every path. Returning would run the fixture's destructors
  // and the rest of the tests a second time, on directories the parent still uses.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The order of the two calls matters: setresuid moves the file-system user along with the
  // effective one, so it is set back to root afterwards. Exit codes 2, 3 and 4 tell a failed
  // change of user, a failed connect and an answered request apart.
  if (child == 0) {
    // Another effective user who can still reach the socket: the file system
    // checks use the file-system user, which stays root.
    if (::setresuid(0, 65534, 0) != 0) ::_exit(2);
    ::setfsuid(0);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = standin::table::socket_address(path);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
      ::_exit(3);
    // The request is one the host runs for its own user, so only the identity of the sender can be
    // the reason to drop it.
    const std::string request = kRedrawCall + "\n";
    ::send(socket, request.data(), request.size(), MSG_NOSIGNAL);
    // Dropped unanswered and unrun.
    ::_exit(closed_by_host(socket) ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The status printed is the raw one from waitpid, with the exit code in its second byte: code 3
  // shows as 768.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(host->error_output().find("another user"), std::string::npos);
  EXPECT_EQ(snapshot_of(*host), before);

  // Dropping the stranger leaves the host serving its own user.
  const ObjectPtr app = automation::attach(kProgId);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(run_script(app, "'ok'"), "ok");
}

}  // namespace
