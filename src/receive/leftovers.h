// Clearing an output folder of what stopped runs left there: the hidden
// pending files of this version's writers, and the temporary files that
// earlier versions named ".<file>.parcial-<pid>" and ".<table>.linhas-<pid>",
// each only once its process is gone.
#pragma once

#include "paradox/status.h"

#include <string>

namespace orv::receive {

void removeLeftovers(const std::string& folder);

// Makes the output folder `folder` when it is missing and clears it of
// leftovers; ReadOnly when it is not a folder that can be used.
paradox::Status openOutputFolder(const std::string& folder);

} // namespace orv::receive
