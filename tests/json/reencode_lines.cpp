// Test tool: reads lines (separated by LF) on standard input and prints, for
// each, its JSON re-serialisation or the word ERROR when it does not parse or
// cannot be written. With --wtf8, each line is read as WTF-8 and kept for
// passing on, as a host's reply is.
#include <cstdio>
#include <string>
#include <string_view>

#include "json/reader.h"
#include "json/writer.h"

int main(int argc, char** argv) {
  const bool wtf8 = argc > 1 && std::string_view(argv[1]) == "--wtf8";
  std::string input;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
    input.append(buffer, n);

  std::string output;
  std::string_view rest(input);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    try {
      json::write(wtf8 ? json::parse_to_pass_on(std::string(line), json::Encoding::wtf8)
                       : json::parse(line),
                  output);
    } catch (const json::ParseError&) {
      output += "ERROR";
    } catch (const json::WriteError&) {
      output += "ERROR";
    }
    output += '\n';
  }
  std::fwrite(output.data(), 1, output.size(), stdout);
  return 0;
}
