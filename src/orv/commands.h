// The table of `orv`: every command, core and printing alike, with its usage
// line, its summary for `orv --help` and its function. The commands that
// print run from the printing module, loaded only when one of them runs.
#pragma once

#include "cli/runner.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace orv::tool {

// In the order `orv --help` lists them.
const std::vector<cli::Command>& commands();

// One command line over the table, on the given streams (tests run
// commands in-process through it).
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace orv::tool
