// Part four, asked for and skippable: what a call does while a modal dialog
// is open in Illustrator, through the check's own client and through the
// sidecar. Skipped when no one can answer on standard input.
#pragma once

#include <filesystem>

#include "host.h"
#include "report.h"

namespace fieldcheck {

void probe_modal_dialog(Report& report, Host& host, const std::filesystem::path& sidecar);

}  // namespace fieldcheck
