// illustrator-standin [document.json ...]
#include <string>
#include <vector>

#include "posix/run.h"

// Hands the arguments after the program name to run().
int main(int argc, char** argv) {
  return standin::posix_door::run(std::vector<std::string>(argv + 1, argv + argc));
}
