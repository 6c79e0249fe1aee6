// The JavaScript texts of scripts/, embedded at build time.
#pragma once

#include <string_view>

namespace scripts {

// The text of scripts/<name>.js; empty when there is no such script.
std::string_view text(std::string_view name);

}  // namespace scripts
