// The questionnaire's answers held flat in memory: one text per declared
// field of every table of the schema, addressed by (table, column). This is
// the fast way to run the rule sets: conditions are compiled once per rule
// set to these slots, so a run over Answers reads each field by index, with
// no lookup by name and no allocation.
//
// Typical use, for a caller that has the ten tables' records at hand:
//
//     check::Answers answers;                       // every field blank
//     answers.set(TableId::T0511, column, "1");     // or set("T_0511", "V0502", "1")
//     check::ErrorList list;
//     const check::RunResult r = check::runCheck(answers.text("TIPO_FORM"), answers, list);
//     // r.status: a rule set that could not run; list.items(): the sorted messages
//
// An Answers object is only read by a run, so one object may be checked
// from several threads at once; the rule sets are compiled on first use,
// under a lock.
#pragma once

#include "check/rule.h"
#include "paradox/status.h"
#include "store/fwd.h"
#include "store/schema.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::check {

// Where a field lies: the table (the owner of the name, a flag's table or
// the table named in "T_0104.V012") and its column there. Resolved once.
// `column` -1: the schema has no such field (reads blank from Answers; other
// readers are asked by name).
FieldSlot resolveSlot(std::string_view table, std::string_view field);

class Answers final : public FieldReader {
public:
    Answers();

    // Blank (null) is the empty text.
    void set(store::TableId table, int column, std::string_view text);
    // By name, case-insensitive; refuses a table or field the schema lacks.
    [[nodiscard]] paradox::Status set(std::string_view table, std::string_view field, std::string_view text);
    // Into the owner of the name (TabelaDoCampo), as the data module writes.
    [[nodiscard]] paradox::Status set(std::string_view field, std::string_view text);
    void clear();

    std::string_view at(store::TableId table, int column) const
    {
        const Span sp = spans_[offsets_[static_cast<std::size_t>(table)] + static_cast<std::size_t>(column)];
        return {arena_.data() + sp.at, sp.size};
    }
    std::string_view at(const FieldSlot& slot) const
    {
        return slot.column < 0 ? std::string_view{} : at(slot.table, slot.column);
    }

    std::string text(std::string_view field) const override;
    std::string textIn(std::string_view table, std::string_view field) const override;
    std::string_view value(const FieldSlot& slot, std::string& scratch) const override;

    // The number of fields a table declares.
    static int columns(store::TableId table);

private:
    // Where each table's values start, by TableId; the last entry is the end.
    static const std::vector<std::size_t>& offsets();
    // Every value lies in one buffer, back to back: reading a questionnaire
    // allocates nothing per field, and a copy is two blocks, not a thousand
    // texts. A value rewritten with a longer text goes to the buffer's end
    // (the old bytes stay unused until clear()).
    struct Span {
        std::uint32_t at = 0, size = 0;
    };
    const std::size_t* offsets_;
    std::vector<Span> spans_;
    std::string arena_;
};

// The current records of the data module's open tables, copied once.
Answers answersOf(const store::TDataModuleORV& module);

} // namespace orv::check
