// Loading the printing module: once per process, from the program's own
// folder (../lib/orv2005/modules/, in the build tree as installed, or beside
// the program), never from a path the environment names.
#pragma once

#include "cli/printing_module.h"

#include <iosfwd>
#include <string>

namespace orv::tool {

// The module's commands, or nullptr after telling `err`, as "orv <command>:
// ...", why it could not be loaded.
const cli::PrintingCommands* printingCommands(const std::string& command, std::ostream& err);

} // namespace orv::tool
