// Part one: the sidecar itself, end to end against the scratch document, each
// reply compared with what docs/protocol.md promises.
#pragma once

#include <filesystem>

#include "host.h"
#include "report.h"
#include "scratch_document.h"

namespace fieldcheck {

void check_sidecar(Report& report, Host& host, ScratchDocument& scratch,
                   const std::filesystem::path& sidecar);

}  // namespace fieldcheck
