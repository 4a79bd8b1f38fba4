/*
 * Checks the table schema against hand-written lists: field counts, names, places, types and
 * widths, the order of opening and the installed file names. Two small lookups find a field's
 * definition or its position by scanning a table's field list, and the tests compare the results
 * with literals, so a field added, moved or resized has to be changed here too. The remaining
 * tests cover the name logic around the schema: expanding a run of field names, finding a table by
 * name and deciding which table owns a field.
 */
#include "paradox/names.h"
#include "store/field_runs.h"
#include "store/schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace {

using orv::paradox::FieldType;
using orv::store::TableId;

// The comparison is exact, case included. The pointer refers to the schema's own entry, not a
// copy, and is null when the table lacks the field, so callers check it before use.
const orv::paradox::FieldDef* field(TableId id, std::string_view name)
{
    for (const auto& f : orv::store::tableSchema(id).def.fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Counts from zero, so NUMCAD, the first field, is 0. An absent field gives -1, which no expected
// place can equal.
int position(TableId id, std::string_view name)
{
    const auto& fs = orv::store::tableSchema(id).def.fields;
    for (std::size_t i = 0; i < fs.size(); ++i)
        if (fs[i].name == name)
            return static_cast<int>(i);
    return -1;
}

TEST(Schema, EveryTableHasItsListedNumberOfFields)
{
    // T_1213 has 255 fields, exactly the most that a Paradox table can hold, so nothing can be
    // added to it.
    const std::vector<std::pair<TableId, std::size_t>> counts{
        {TableId::Cad, 21},    {TableId::T0104, 116}, {TableId::T0511, 254}, {TableId::T0511A, 48},
        {TableId::T1213, 255}, {TableId::T1213A, 11}, {TableId::T1416, 111}, {TableId::T1720, 103},
        {TableId::T2124, 129}, {TableId::Obs, 5}};
    for (const auto& [id, n] : counts)
        EXPECT_EQ(orv::store::tableSchema(id).def.fields.size(), n) << orv::store::tableSchema(id).name;
}

TEST(Schema, TablesInListOrderWithNamesComponentsAndFiles)
{
    const auto& s = orv::store::schema();
    // Stops here on a wrong count, because the loop below uses the schema's index to read the
    // expected list.
    ASSERT_EQ(s.size(), 10u);
    // File names are compared with their exact case: T_CAD.db has a small extension and T_1213a.DB
    // a small letter a, although the table itself is named T_1213A.
    const std::vector<std::tuple<std::string_view, std::string_view, std::string_view>> expected{
        {"T_CAD", "tblCad", "T_CAD.db"},    {"T_0104", "tbl0104", "T_0104.DB"},
        {"T_0511", "tbl0511", "T_0511.DB"}, {"T_0511A", "tbl0511A", "T_0511A.DB"},
        {"T_1213", "tbl1213", "T_1213.DB"}, {"T_1213A", "tbl1213A", "T_1213a.DB"},
        {"T_1416", "tbl1416", "T_1416.DB"}, {"T_1720", "tbl1720", "T_1720.DB"},
        {"T_2124", "tbl2124", "T_2124.DB"}, {"T_OBS", "tblOBS", "T_OBS.db"}};
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i].name, std::get<0>(expected[i]));
        EXPECT_EQ(s[i].component, std::get<1>(expected[i]));
        EXPECT_EQ(s[i].fileName, std::get<2>(expected[i]));
        EXPECT_EQ(s[i].def.name, s[i].name);
        // Comparing addresses shows that a lookup by id gives the very element of the list, not an
        // equal copy.
        EXPECT_EQ(&orv::store::tableSchema(s[i].id), &s[i]);
    }
}

TEST(Schema, EveryTableStartsWithNumcadAsItsKeyAndNamesAreUnique)
{
    for (const auto& t : orv::store::schema()) {
        ASSERT_FALSE(t.def.fields.empty());
        EXPECT_EQ(t.def.fields.front().name, "NUMCAD") << t.name;
        EXPECT_EQ(t.def.primaryKeyFields, 1) << t.name;
        EXPECT_LE(t.def.fields.size(), 255u) << t.name;
        std::set<std::string> seen;
        for (const auto& f : t.def.fields) {
            // Names are folded to upper case first, so two fields that differ only in case count
            // as a repeat; insert() then reports false for the second one.
            const std::string up = orv::paradox::upperCase(f.name);
            EXPECT_TRUE(seen.insert(up).second) << t.name << " repeats " << f.name;
            // A number is stored as an eight-byte value whatever its digits; the other types carry
            // a width of their own, which must be above zero.
            if (f.type == FieldType::Number)
                EXPECT_EQ(f.size, 8) << f.name;
            else
                EXPECT_GT(f.size, 0) << f.name;
        }
        // An index is listed by field name, so a misspelt one would point at no field.
        for (const auto& ix : t.def.secondaryIndex)
            EXPECT_NE(field(t.id, ix), nullptr) << t.name << " index on " << ix;
        // The four identification fields are in every table.
        for (const char* id : {"NUMCAD", "V012", "V028", "TIPO_FORM"})
            EXPECT_NE(field(t.id, id), nullptr) << t.name << " lacks " << id;
    }
    // Without this the index loop above could pass simply by having nothing to check.
    EXPECT_FALSE(orv::store::tableSchema(TableId::Cad).def.secondaryIndex.empty());
}

TEST(Schema, SampledFieldsHaveTheirPlaceTypeAndWidth)
{
    struct Case {
        TableId table;
        std::string_view name;
        int pos;
        FieldType type;
        int size;
    };
    // Places count from zero: V0319 at 115 is the last of T_0104's 116 fields. Samples near the
    // end of a table catch a field lost or added anywhere before them.
    const std::vector<Case> cases{
        {TableId::Cad, "V028", 1, FieldType::Alpha, 14},
        {TableId::Cad, "V013D", 7, FieldType::Alpha, 1},
        {TableId::Cad, "V024", 11, FieldType::Number, 8},
        {TableId::Cad, "V029DDD", 15, FieldType::Alpha, 4},
        {TableId::Cad, "V0212", 20, FieldType::Alpha, 50},
        {TableId::T0104, "NR_SEQ", 4, FieldType::Alpha, 3},
        {TableId::T0104, "V029DDD", 18, FieldType::Alpha, 2},
        {TableId::T0104, "V036A", 32, FieldType::Number, 8},
        {TableId::T0104, "V036J", 41, FieldType::Number, 8},
        {TableId::T0104, "V030817", 60, FieldType::Alpha, 1},
        {TableId::T0104, "V0309OPE", 65, FieldType::Number, 8},
        {TableId::T0104, "V0411", 90, FieldType::Alpha, 14},
        {TableId::T0104, "V0319", 115, FieldType::Alpha, 1},
        {TableId::T0511, "V012", 1, FieldType::Alpha, 1},
        {TableId::T0511, "V0501", 4, FieldType::Number, 8},
        {TableId::T0511, "V060432", 72, FieldType::Number, 8},
        {TableId::T0511, "V110202", 247, FieldType::Number, 8},
        {TableId::T0511, "V070207ESP", 253, FieldType::Alpha, 20},
        {TableId::T0511A, "PAR_INT", 10, FieldType::Alpha, 1},
        {TableId::T0511A, "CON_CTI", 24, FieldType::Alpha, 1},
        {TableId::T0511A, "V09060404", 31, FieldType::Alpha, 1},
        {TableId::T0511A, "CON_EMG", 47, FieldType::Alpha, 1},
        {TableId::T1213, "V1254B", 60, FieldType::Number, 8},
        {TableId::T1213, "V13137", 236, FieldType::Number, 8},
        {TableId::T1213, "V12111", 254, FieldType::Number, 8},
        {TableId::T1213, "V12100", 243, FieldType::Number, 8},
        {TableId::T1213A, "V13144", 10, FieldType::Number, 8},
        {TableId::T1416, "V1609", 110, FieldType::Number, 8},
        {TableId::T1720, "V028", 2, FieldType::Alpha, 28},
        {TableId::T1720, "V1775", 102, FieldType::Number, 8},
        {TableId::T2124, "V2115B", 128, FieldType::Number, 8},
        {TableId::Obs, "OBS", 4, FieldType::Memo, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(position(c.table, c.name), c.pos);
        const auto* f = field(c.table, c.name);
        // The lines below read through the pointer, so a missing field must end the test here.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->type, c.type);
        EXPECT_EQ(f->size, c.size);
    }
    // The identification fields come in two orders.
    EXPECT_EQ(position(TableId::T0104, "V012"), 2);
    // V028 is at 1 here but at 2 in T_2124, so code must look these fields up by name and not
    // share one position between tables.
    EXPECT_EQ(position(TableId::T1416, "V028"), 1);
    EXPECT_EQ(position(TableId::Obs, "TIPO_FORM"), 3);
    EXPECT_EQ(position(TableId::T2124, "V028"), 2);
}

TEST(Schema, RunsExpandInTheirVaryingPart)
{
    using orv::store::expandRun;
    // Here the last letter varies while the digits stay.
    EXPECT_EQ(expandRun("V036A", "V036D"), (std::vector<std::string>{"V036A", "V036B", "V036C", "V036D"}));
    // The number carries from 09 to 10 and keeps its leading zero.
    EXPECT_EQ(expandRun("V0508", "V0511"), (std::vector<std::string>{"V0508", "V0509", "V0510", "V0511"}));
    // The varying part may sit in the middle: 52, 53, 54 between a fixed V12 and a fixed A.
    EXPECT_EQ(expandRun("V1252A", "V1254A"), (std::vector<std::string>{"V1252A", "V1253A", "V1254A"}));
    EXPECT_EQ(expandRun("V12098", "V12101"), (std::vector<std::string>{"V12098", "V12099", "V12100", "V12101"}));
    // Both ends are included: 137 - 1 + 1 names. Index 99 is the hundredth, where the padding has
    // to shrink from two zeros to none by way of 099.
    EXPECT_EQ(expandRun("V13001", "V13137").size(), 137u);
    EXPECT_EQ(expandRun("V13001", "V13137")[99], "V13100");
    // Not a run: nothing rather than a wrong list.
    EXPECT_TRUE(expandRun("V1252A", "V1254B").empty());
    // The ends differ in length, five characters against four, so there is no common pattern to
    // count through. The pair above fails because digits and letter both change.
    EXPECT_TRUE(expandRun("V0501", "V051").empty());
}

TEST(Schema, FindTableByTableOrComponentNameIgnoringCase)
{
    EXPECT_EQ(orv::store::findTable("T_CAD"), TableId::Cad);
    EXPECT_EQ(orv::store::findTable("t_0511a"), TableId::T0511A);
    EXPECT_EQ(orv::store::findTable("tbl1213A"), TableId::T1213A);
    EXPECT_EQ(orv::store::findTable("TBLOBS"), TableId::Obs);
    // An unknown name, like an empty one, gives no table at all instead of a default.
    EXPECT_EQ(orv::store::findTable("T_9999"), std::nullopt);
    EXPECT_EQ(orv::store::findTable(""), std::nullopt);
}

TEST(Schema, OpenOrderIsTheDataModulesOrder)
{
    // This is not the list order: T_OBS comes fourth, and the two continuation tables T_0511A and
    // T_1213A come last.
    const std::vector<TableId> expected{TableId::Cad,    TableId::T0104, TableId::T0511, TableId::Obs,
                                        TableId::T1213,  TableId::T1416, TableId::T1720, TableId::T2124,
                                        TableId::T0511A, TableId::T1213A};
    EXPECT_EQ(orv::store::openOrder(), expected);
}

TEST(Schema, TabelaDoCampoDecidesTheOwnerOfAName)
{
    // The block number alone does not decide. V0818 belongs to T_0511 but V0819 to T_0511A, and
    // V13137 to T_1213 but V13138 to T_1213A. Case is ignored, and a name that no rule claims
    // falls to T_2124, even OBS, which T_OBS declares, and the empty name. A caller therefore
    // cannot use the answer as proof that the field exists.
    const std::vector<std::pair<std::string_view, TableId>> cases{
        {"V021", TableId::Cad}, // T_0104 declares it too; the header wins
        {"numcad", TableId::Cad},     {"TIPO_FORM", TableId::Cad},
        {"V028", TableId::Cad},       {"V013C", TableId::Cad},
        {"V0212", TableId::Cad},      {"V012A", TableId::T0104},
        {"V036C", TableId::T0104},    {"V0411", TableId::T0104},
        {"V0502", TableId::T0511},    {"V0818", TableId::T0511},
        {"V0819", TableId::T0511A},   {"v0824", TableId::T0511A},
        {"V090413", TableId::T0511A}, {"V110202", TableId::T0511},
        {"V1101", TableId::T0511A}, // block 11 but in neither table: the overflow
        {"V1201", TableId::T1213},    {"V13137", TableId::T1213},
        {"V13138", TableId::T1213A},  {"V13144", TableId::T1213A},
        {"V12111", TableId::T1213},   {"V1401", TableId::T1416},
        {"V1609", TableId::T1416},    {"V1701", TableId::T1720},
        {"V2004", TableId::T1720},    {"V2101", TableId::T2124},
        {"V2437", TableId::T2124},    {"V0001", TableId::T2124},
        {"V2501", TableId::T2124},    {"V9901", TableId::T2124},
        {"OBS", TableId::T2124},      {"V", TableId::T2124},
        {"", TableId::T2124},
    };
    for (const auto& [name, owner] : cases)
        EXPECT_EQ(orv::store::TabelaDoCampo(name), owner) << name;
}

TEST(Schema, TheInstallationsTwentyThreeFiles)
{
    const auto files = orv::store::tableFileNames();
    ASSERT_EQ(files.size(), 23u);
    const std::set<std::string> unique(files.begin(), files.end());
    // No name repeats, so the checks below account for the full list: ten .DB files, ten .PX files
    // and three more make 23.
    EXPECT_EQ(unique.size(), 23u);
    for (const auto& t : orv::store::schema()) {
        const std::string base(t.name);
        // These names are all in capitals, unlike the schema's own T_CAD.db and T_1213a.DB.
        EXPECT_TRUE(unique.count(base + ".DB")) << base;
        EXPECT_TRUE(unique.count(base + ".PX")) << base;
    }
    EXPECT_TRUE(unique.count("T_OBS.MB"));
    EXPECT_TRUE(unique.count("T_CAD.XG0"));
    EXPECT_TRUE(unique.count("T_CAD.YG0"));
}

} // namespace
