// The command-line tool `orv`: installer, export/import and the check run,
// for the institute, for support and for tests. Core only, no windows.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace orv::cli {

// Runs one command line; returns the exit status. Output and error streams
// are parameters so that tests can run commands in-process.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int run(int argc, char** argv);

} // namespace orv::cli
