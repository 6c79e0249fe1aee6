// Test tool: reads lines (separated by LF) on standard input and prints, for
// each, its JSON re-serialisation or the word ERROR when it does not parse or
// cannot be written.
#include <cstdio>
#include <string>
#include <string_view>

#include "json/reader.h"
#include "json/writer.h"

int main() {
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
      json::write(json::parse(line), output);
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
