// Installing a data directory: the folder (with its parents), the empty
// tables that are not there yet and the support files of the program. An
// existing table file is never overwritten or truncated, so running it again
// over a folder in use completes it and changes nothing else.
#pragma once

#include "paradox/status.h"

#include <string>
#include <vector>

namespace orv::store {

struct InstallReport {
    std::vector<std::string> lines;    // what was done, one line per table or file
    std::vector<std::string> problems; // what stops the folder from being usable
};

// `apoio` is the program's support folder; every file in it (and in its
// subfolders) that the data directory lacks is copied. Ok when the folder
// ends up complete and its tables open; otherwise the Status lists the
// problems, which are in `relato` as well.
paradox::Status installFolder(const std::string& folder, const std::string& support, InstallReport& report);

} // namespace orv::store
