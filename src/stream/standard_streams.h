// Standard input and output as raw bytes, with no translation of line ends
// and no buffering beyond the caller's own.
#pragma once

#include <cstddef>
#include <string_view>

namespace sidecar {

// Call once, first thing, before anything is opened: a standard stream that
// was closed at start is opened on the null device, so that nothing opened
// later (the connection to Illustrator) can take its place and be read or
// written as if it were the client. Then switches the streams to raw bytes.
void prepare_standard_streams();

// Reads what is available, waiting for at least one byte; 0 at end of input.
std::size_t read_input(char* buffer, std::size_t size);

// Writes all of `bytes`; false when standard output is closed.
bool write_output(std::string_view bytes);

}  // namespace sidecar
