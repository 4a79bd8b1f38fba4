// Start-up: the data folder that the alias names is checked and the ten
// tables opened before any window appears. The program never makes or
// overwrites a table itself; that is the installer's job ("orv instala").
#pragma once

#include "store/fwd.h"

#include <string>

namespace orv {
namespace app {

// Opens the data module on `pasta`. On failure shows one message naming the
// folder or the table file and answers false; the program then ends.
bool abreDados(TDataModuleORV& dados, Prompter& prompter, const std::string& pasta);

} // namespace app
} // namespace orv
