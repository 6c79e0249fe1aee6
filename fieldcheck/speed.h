// Part three: the host's speed. For each size, a scratch document of that
// many frames made by script; the time of each kind of host access, whether
// reading textFrames[i] grows with i, and the time of each sidecar operation.
#pragma once

#include <filesystem>
#include <vector>

#include "host.h"
#include "report.h"

namespace fieldcheck {

void measure_speed(Report& report, Host& host, const std::vector<int>& sizes,
                   const std::filesystem::path& sidecar);

}  // namespace fieldcheck
