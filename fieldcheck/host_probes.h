// Part two: what this Illustrator does where the stand-in can only guess,
// probed with short scripts through the sidecar's automation code. Every
// probe reports what it met as a fact; none of them can fail the check.
#pragma once

#include "host.h"
#include "report.h"

namespace fieldcheck {

// Runs in the scratch document, which is the active one.
void probe_host(Report& report, Host& host);

}  // namespace fieldcheck
