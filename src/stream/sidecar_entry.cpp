// The process entry; all the work is in the stream loop.
#include "stream/main.h"

int main() { return sidecar::main(); }
