// The process entry; all the work is in the stream loop.
#include "main.h"

int main() { return sidecar::main(); }
