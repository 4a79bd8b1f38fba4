// Start-up: the data folder that the alias names is checked and the ten
// tables opened before any window appears. A folder that does not exist yet
// is made, after asking, as `orv instala` makes it (first start after the
// package is installed); an existing table is never overwritten.
#pragma once

#include "store/fwd.h"

#include <string>

namespace orv {
namespace app {

// Opens the data module on `pasta`. When the folder is missing, asks
// "Criar a pasta de dados em …?" and, on Yes, installs it from the support
// folder `apoio`. On failure shows one message naming the folder or the
// table file and answers false; the program then ends.
bool openData(store::TDataModuleORV& data, store::Prompter& prompter, const std::string& folder,
              const std::string& support);

// True when the open data folder or one of its table files cannot be
// written; the clerk is told so once, and the questionnaire opens for
// reading only.
bool warnIfReadOnly(store::TDataModuleORV& data, store::Prompter& prompter);

} // namespace app
} // namespace orv
