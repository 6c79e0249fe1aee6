// The sidecar's stream loop.
#pragma once

namespace sidecar {

// Answers request lines from standard input on standard output until end of
// input; returns the exit status.
int main();

}  // namespace sidecar
