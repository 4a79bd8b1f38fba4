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

// Which archive entries the engine reads (the others are only listed).
bool neededEntry(std::string_view name);

// Reads the questionnaire from an archive whose directory the archive reader
// accepted; `zip` holds the archive's bytes, from which the entries are
// inflated as they are needed. Returns "" on success, else the reason in
// Portuguese why the archive is refused: a missing entry, an entry that does
// not inflate, a table that does not open, no T_CAD record.
std::string loadQuestionnaire(std::string_view zip, archive::Archive& archive, check::Answers& out);

// The same from an archive whose needed entries are already inflated.
std::string loadQuestionnaire(const archive::Archive& archive, check::Answers& out);

} // namespace orv::receive
