// One received questionnaire: the ten tables' first records read from a
// received archive's entries, every field as the storage renders it (blank
// -> "", whole numbers as plain digits), in the schema's declared order.
#pragma once

#include "archive/zip_reader.h"
#include "check/rule.h"
#include "store/schema.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orv::receive {

struct Questionnaire {
    // Indexed by TableId, each in the order of the table's declared fields.
    std::array<std::vector<std::string>, 10> values;

    const std::string& value(TableId table, std::string_view field) const;
};

// Which archive entries the reading needs inflated (the others are only
// listed): the data files and the memo file.
bool neededEntry(std::string_view name);

// Reads the questionnaire from an archive that the archive reader accepted.
// Returns "" on success, else the reason in Portuguese why the archive is
// refused: a missing entry, a table that does not open, no T_CAD record.
std::string loadQuestionnaire(const archive::Archive& archive, Questionnaire& out);

// A FieldReader over a questionnaire: the owner of a name by TabelaDoCampo,
// names without regard to case, unknown names blank. Its lookups go through
// one table of names built once for the schema and shared by all threads.
class QuestionnaireReader : public check::FieldReader {
public:
    explicit QuestionnaireReader(const Questionnaire& q) : q_(q) {}
    std::string text(std::string_view field) const override;
    std::string textIn(std::string_view table, std::string_view field) const override;

private:
    const Questionnaire& q_;
};

} // namespace orv::receive
