// Start-up: the data folder that the alias names is checked and the ten
// tables opened before any window appears. The program never makes or
// overwrites a table itself; that is the installer's job ("orv instala").
#pragma once

#include <string>

namespace orv {
class Prompter;
class TDataModuleORV;

namespace app {

// Opens the data module on `pasta`. On failure shows one message naming the
// folder or the table file and answers false; the program then ends.
bool abreDados(TDataModuleORV& dados, Prompter& prompter, const std::string& pasta);

// True when the open data folder or one of its table files cannot be
// written; the clerk is told so once, and the questionnaire opens for
// reading only.
bool avisaSomenteLeitura(TDataModuleORV& dados, Prompter& prompter);

} // namespace app
} // namespace orv
