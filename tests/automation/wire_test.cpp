// The stand-in wire's messages, the line framing both ends read with, and the
// table's naming and directory rules.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "automation/standin/line_buffer.h"
#include "automation/standin/table.h"
#include "automation/standin/unique_fd.h"
#include "automation/standin/wire.h"
#include "standin_process.h"

namespace {

using standin::wire::Failure;
using standin::wire::Reference;
using standin::wire::Rejected;
using standin::wire::Reply;
using standin::wire::Request;
using standin::wire::Value;
using standin::wire::WireError;

TEST(Wire, RequestsAndRepliesSurviveTheTripUnchanged) {
  const std::string texts[] = {"",
                               "plain",
                               "Vi\xE1\xBB\x87t \xF0\x9F\x98\x80",
                               "lone \xED\xA0\x80 \xED\xB0\x80",
                               "\"\\\t\r\n\x03\x1F",
                               std::string("nul\0inside", 10)};
  for (const std::string& text : texts) {
    const Request call{7, text, std::vector<Value>{text, Reference{3}, true, 2.5, {}}};
    const Request get{18446744073709551615u, text, std::nullopt};
    for (const Request& request : {call, get}) {
      const std::string line = standin::wire::write_request(request);
      ASSERT_EQ(line.back(), '\n');
      EXPECT_EQ(line.find('\n'), line.size() - 1);
      EXPECT_EQ(standin::wire::read_request(line.substr(0, line.size() - 1)), request);
    }
    for (const Reply& reply : {Reply{Value{text}}, Reply{Failure{text}}, Reply{Rejected{text}}}) {
      const std::string line = standin::wire::write_reply(reply);
      EXPECT_EQ(standin::wire::read_reply(line.substr(0, line.size() - 1)), reply);
    }
  }
}

TEST(Wire, ReferencesAndNumbersKeepTheirKind) {
  EXPECT_EQ(standin::wire::write_reply(Reply{Value{Reference{5}}}),
            "{\"value\": {\"object\": 5}}\n");
  EXPECT_EQ(standin::wire::read_reply("{\"value\":{\"object\":5}}"), Reply{Value{Reference{5}}});
  EXPECT_EQ(standin::wire::read_reply("{\"value\":\"{\\\"object\\\":5}\"}"),
            Reply{Value{std::string("{\"object\":5}")}});
  EXPECT_EQ(standin::wire::read_reply("{\"value\":12}"), Reply{Value{12.0}});
  const Reply infinite = standin::wire::read_reply("{\"value\":-Infinity}");
  EXPECT_EQ(std::get<double>(std::get<Value>(infinite)), -INFINITY);
}

TEST(Wire, MalformedMessagesAreRefused) {
  const char* requests[] = {
      "",
      "nonsense",
      "[]",
      "{}",
      "{\"get\":[0,\"Name\"],\"call\":[0,\"Name\",[]]}",
      "{\"put\":[0,\"Name\"]}",
      "{\"get\":{\"object\":0}}",
      "{\"get\":[0]}",
      "{\"get\":[0,\"Name\",[]]}",
      "{\"get\":[0,5]}",
      "{\"get\":[\"0\",\"Name\"]}",
      "{\"get\":[-1,\"Name\"]}",
      "{\"get\":[1.5,\"Name\"]}",
      "{\"get\":[18446744073709551616,\"Name\"]}",
      "{\"call\":[0,\"DoJavaScript\"]}",
      "{\"call\":[0,\"DoJavaScript\",\"script\"]}",
      "{\"call\":[0,\"DoJavaScript\",[[\"nested\"]]]}",
      "{\"call\":[0,\"DoJavaScript\",[{\"object\":-2}]]}",
      "{\"call\":[0,\"DoJavaScript\",[{\"object\":1,\"more\":2}]]}",
  };
  for (const char* request : requests) {
    SCOPED_TRACE(request);
    EXPECT_THROW(standin::wire::read_request(request), WireError);
  }
  for (const char* reply : {"{\"value\":1,\"error\":\"x\"}", "{\"error\":5}", "{\"result\":1}",
                            "{\"value\":[1]}", "\"value\""}) {
    SCOPED_TRACE(reply);
    EXPECT_THROW(standin::wire::read_reply(reply), WireError);
  }
}

TEST(Wire, TextsThatAreNotWtf8CannotBeWritten) {
  EXPECT_THROW(standin::wire::write_request({0, "DoJavaScript", std::vector<Value>{"\xFF"}}),
               WireError);
  EXPECT_THROW(standin::wire::write_reply(Failure{"\xC0\x80"}), WireError);
}

// Feeds `input` to a buffer in pieces of `piece` bytes; returns the lines.
std::vector<std::string> lines_of(const std::string& input, std::size_t piece,
                                  standin::wire::LineBuffer& buffer) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < input.size(); at += piece) {
    const std::size_t n = std::min(piece, input.size() - at);
    std::memcpy(buffer.free_space(n).data(), input.data() + at, n);
    buffer.commit(n);
    while (auto line = buffer.next_line()) lines.emplace_back(*line);
  }
  return lines;
}

TEST(LineBuffer, CutsLinesWhereverTheReadsFall) {
  const std::string input = "first\n\nthird line\n" + std::string(100000, 'z') + "\nend";
  const std::vector<std::string> expected{"first", "", "third line", std::string(100000, 'z')};
  for (std::size_t piece : {1, 2, 7, 4096, 1 << 20}) {
    SCOPED_TRACE(piece);
    standin::wire::LineBuffer buffer(1 << 20);
    EXPECT_EQ(lines_of(input, piece, buffer), expected);
    EXPECT_TRUE(buffer.holds_partial_line());
    EXPECT_FALSE(buffer.overflowed());
  }
}

TEST(LineBuffer, RefusesLinesOverItsLimit) {
  for (const std::string& input : {std::string(11, 'a'), std::string(11, 'a') + "\nnext\n"}) {
    standin::wire::LineBuffer buffer(10);
    EXPECT_EQ(lines_of("0123456789\n" + input, 3, buffer), std::vector<std::string>{"0123456789"});
    EXPECT_TRUE(buffer.overflowed());
  }
}

TEST(Table, SocketFileNamesAreSafe) {
  using standin::table::socket_file_name;
  EXPECT_EQ(socket_file_name("Illustrator.Application"), "Illustrator.Application.sock");
  EXPECT_EQ(socket_file_name("a/b c%"), "a%2Fb%20c%25.sock");
  EXPECT_EQ(socket_file_name(".."), "...sock");
  EXPECT_EQ(socket_file_name("\xC3\xA9"), "%C3%A9.sock");
}

class RuntimeDirectory : public testing::Test {
 protected:
  std::string use(const std::string& directory) {
    ::setenv("XDG_RUNTIME_DIR", directory.c_str(), 1);
    return directory;
  }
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
  ASSERT_EQ(::chmod(open.c_str(), 0750), 0);
  EXPECT_NE(refusal(Directory::create).find("open to other users"), std::string::npos);

  const std::string link = use(parent_.path() + "/link");
  ASSERT_EQ(::symlink(parent_.path().c_str(), link.c_str()), 0);
  EXPECT_NE(refusal(Directory::create).find("not a directory"), std::string::npos);

  if (::geteuid() == 0) {
    const std::string foreign = use(parent_.path() + "/foreign");
    ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    EXPECT_NE(refusal(Directory::create).find("another user"), std::string::npos);
  }
}

TEST_F(RuntimeDirectory, RelativeSettingIsIgnored) {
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
  const posix::UniqueFd not_a_socket(::dup(STDERR_FILENO));
  EXPECT_FALSE(standin::table::peer_is_same_user(not_a_socket.get()));
}

}  // namespace
