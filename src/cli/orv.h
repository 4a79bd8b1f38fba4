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

// The program's support files: <folder of the executable>/../share/orv2005,
// so that the build tree and an installed copy both find theirs.
std::string supportFolder();

} // namespace orv::cli
