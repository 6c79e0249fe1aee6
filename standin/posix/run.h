// The stand-in host process on POSIX systems, from its document files to its
// exit status: loads the documents, registers as "Illustrator.Application",
// announces itself on standard output and serves until stopped.
#pragma once

#include <string>
#include <vector>

namespace standin::posix_door {

int run(const std::vector<std::string>& document_files);

}  // namespace standin::posix_door
