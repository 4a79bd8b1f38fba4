// One received questionnaire read from a received archive's entries: the
// first record of each of the ten tables, every field as the storage renders
// it, held in the check engine's Answers (by table and column), ready to be
// checked and written out.
#pragma once

#include "archive/zip_reader.h"
#include "check/answers.h"

#include <string>
#include <string_view>

namespace orv::receive {

// Which archive entries the reading needs inflated (the others are only listed).
bool neededEntry(std::string_view name);

// Reads the questionnaire from an archive that the archive reader accepted.
// Returns "" on success, else the reason in Portuguese why the archive is
// refused: a missing entry, a table that does not open, no T_CAD record.
std::string loadQuestionnaire(const archive::Archive& archive, check::Answers& out);

} // namespace orv::receive
