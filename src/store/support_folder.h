// Where the program's own support files lie (the block tree files, the help
// document, what the installer copies into a data folder): the folder
// share/orv2005 beside the executable's folder, so that an installed program
// and the build tree both find theirs. Shared by the command line and the
// windows.
#pragma once

#include <string>

namespace orv::store {

// <folder of the running executable>/../share/orv2005, normalised; relative
// to the current folder when the executable cannot be found.
std::string supportFolder();

} // namespace orv::store
