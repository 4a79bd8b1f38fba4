// The ten tables of a received archive decoded by position.
//
// For every table of the schema, the layout our engine writes is worked out
// once per process: where the record starts, where each field lies. A table
// whose files are exactly what our engine would write for the values found
// (the .DB and .MB byte for byte, the indexes by their stored CRC-32, so that
// they need not be inflated) is decoded straight into the answers, with no
// lookup by name. Anything else (another program's files, damage, another
// layout) is read by the general engine path, with every check it makes.
#pragma once

#include "archive/zip_reader.h"
#include "check/answers.h"
#include "store/schema.h"

#include <string>
#include <string_view>

namespace orv::receive {

// Reads table `t` from the archive (whose bytes are `zip`, "" when every
// entry it needs is already inflated) into `out`. Returns "" or the reason
// the archive is refused; `empty` tells a table without a record, and
// `byPosition`, when given, whether it was decoded by position.
std::string readTable(const store::TableSchema& t, std::string_view zip, archive::Archive& archive, check::Answers& out,
                      bool& empty, bool* byPosition = nullptr);

// The same through the general engine path only (for comparison).
std::string readTableGeneral(const store::TableSchema& t, std::string_view zip, archive::Archive& archive,
                             check::Answers& out, bool& empty);

} // namespace orv::receive
