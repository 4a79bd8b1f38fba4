/*
 * Lays out the ten tables in code: one function per table lists its fields, make() turns the list
 * into a TableSchema, and build() collects them in TableId order. schema() keeps the result for
 * the life of the program, and the lookups search it by id, by table or component name, or by
 * field name. A field list is the record's layout, so moving, widening or inserting an entry
 * changes the files the engine creates and accepts. openOrder() and tableFileNames() are separate
 * lists that have to be kept in step with build() by hand.
 */
#include "store/schema.h"

#include "paradox/names.h"
#include "store/field_runs.h"

#include <algorithm>
#include <cctype>

// Hand-laid tables: one row per entry, aligned for reading.
// clang-format off

namespace orv::store {

namespace {

using paradox::FieldType;
using store::FieldList;

constexpr FieldType A = FieldType::Alpha;
constexpr FieldType N = FieldType::Number;

// The four identification fields every table repeats; two orders occur.
void idCadOrder(FieldList& f) // NUMCAD, V028, V012, TIPO_FORM
{
    f.add("NUMCAD", A, 10).add("V028", A, 14).add("V012", A, 1).add("TIPO_FORM", A, 1);
}

void idBlockOrder(FieldList& f, int cnpjWidth = 14) // NUMCAD, V012, V028, TIPO_FORM
{
    f.add("NUMCAD", A, 10).add("V012", A, 1).add("V028", A, cnpjWidth).add("TIPO_FORM", A, 1);
}

std::vector<paradox::FieldDef> cadFields()
{
    FieldList f;
    idCadOrder(f);
    f.run("V013A", "V013D", A, 1);
    // Block 02: the stored widths are the entry widths of the identification dialog.
    f.run("V021", "V023", A, 60).add("V024", N);
    f.add("V025", A, 20).add("V026", A, 20).add("V027", A, 8);
    // The DDD fields hold four characters here and two in T_0104: "0061" fits this table but not
    // that one.
    f.add("V029DDD", A, 4).add("V029TEL", A, 8).add("V0210DDD", A, 4).add("V0210TEL", A, 8);
    f.add("V0211", A, 52).add("V0212", A, 50);
    return f.take();
}

// Block 03 is split: V030818 to V0319 stand after block 04 and must stay there, because the place
// in this list is the place in the record.
std::vector<paradox::FieldDef> t0104Fields()
{
    FieldList f;
    idCadOrder(f);
    f.add("NR_SEQ", A, 3);
    // block 01
    f.add("V012A", N).run("V013A", "V013D", A, 1).add("V015", N);
    // block 02 (a copy of the header's, never written)
    f.run("V021", "V023", A, 60).add("V024", N);
    f.add("V025", A, 20).add("V026", A, 20).add("V027", A, 8);
    f.add("V029DDD", A, 2).add("V029TEL", A, 8).add("V0210DDD", A, 2).add("V0210TEL", A, 8);
    f.add("V0211", A, 52).add("V0212", A, 50);
    // block 03
    f.add("V031", A, 1).add("V031ANOATIV", A, 4).add("V031ANOSIT", A, 4);
    f.add("V032", A, 1).add("V033", A, 1).add("V034", A, 2).add("V034NAT", A, 40).add("V035", A, 1);
    f.run("V036A", "V036J", N).add("V037", A, 1).add("V037A", N);
    f.run("V030801", "V030817", A, 1).run("V030901", "V030904", A, 1).add("V0309OPE", N);
    f.add("V0310", A, 1).run("V031101", "V031106", A, 1).add("V0312", A, 1);
    f.run("V031301", "V031304", A, 1).add("V0314", A, 1).add("V0314AREA", N);
    // block 04
    f.run("V041", "V043", A, 60).add("V044", N).add("V045", A, 20).add("V046", A, 20);
    f.add("V047", A, 8).add("V048", A, 2).add("V049", A, 60).add("V0410", A, 2).add("V0411", A, 14);
    f.add("V0412DDD", A, 2).add("V0412TEL", A, 8).add("V0413DDD", A, 2).add("V0413TEL", A, 8);
    f.add("V0414", A, 1);
    // block 03 (continued)
    f.run("V030818", "V030825", A, 1).run("V031501", "V031505", A, 1);
    f.run("V031601", "V031603", A, 1).add("V031701", A, 1).add("V031702", A, 1);
    f.add("V0318", A, 1).add("V0319", A, 1);
    return f.take();
}

// Several groups stop short here and go on in T_0511A: V0818 is followed there by V0819, V1033 by
// V1034, V060432 by V060433, V090412 by V090413. A name declared in both tables would resolve to
// this one in TabelaDoCampo().
std::vector<paradox::FieldDef> t0511Fields()
{
    FieldList f;
    idBlockOrder(f);
    f.run("V0501", "V0510", N);
    f.run("V060101", "V060109", N).run("V060201", "V060209", N).run("V060301", "V060309", N);
    f.run("V060401", "V060432", N).run("V060501", "V060504", N);
    f.add("V0701", A, 1).run("V070201", "V070207", A, 1).run("V070301", "V070304", N);
    f.add("V0704", A, 1).add("V0705A", A, 1).add("V070503", N).add("V0705B", A, 1).add("V070506", N);
    f.run("V0801", "V0818", N);
    f.run("V090101", "V090107", N).run("V090201", "V090208", N).run("V090301", "V090304", N);
    f.run("V090401", "V090412", N).run("V090501", "V090514", N);
    f.run("V1001", "V1033", A, 1);
    f.run("V110101", "V110156", N).add("V110201", N).add("V110202", N);
    f.add("PAR_AMB", A, 1).add("SUS_AMB", A, 1).add("CON_AMB", A, 1);
    f.add("V070208", A, 1).add("V070209", A, 1).add("V070207ESP", A, 20);
    return f.take();
}

std::vector<paradox::FieldDef> t0511AFields()
{
    FieldList f;
    idBlockOrder(f);
    f.run("V0819", "V0824", N);
    // The names come out grouped by area: PAR_INT, SUS_INT, CON_INT, then PAR_DIA and so on, 5 x 3
    // = 15 fields of one character. Swapping the loops would reorder the record.
    for (const char* area : {"INT", "DIA", "CIR", "UTI", "CTI"})
        for (const char* who : {"PAR_", "SUS_", "CON_"})
            f.add(std::string(who) + area, A, 1);
    f.run("V090601", "V090603", A, 1).run("V09060401", "V09060404", A, 1).add("V090604ESP", A, 20);
    f.add("V090413", N).add("V090414", N);
    f.run("V1034", "V1039", A, 1);
    f.run("V060433", "V060436", N);
    f.add("PAR_EMG", A, 1).add("SUS_EMG", A, 1).add("CON_EMG", A, 1);
    return f.take();
}

// The A columns of V1252 to V1254 come as a group before the B columns, not in pairs. V1294 to
// V12111 stand after block 13 although they belong to block 12; past V1299 the count after the
// block number takes three digits.
std::vector<paradox::FieldDef> t1213Fields()
{
    FieldList f;
    idBlockOrder(f);
    f.run("V1201", "V1251", N).run("V1252A", "V1254A", N).run("V1252B", "V1254B", N);
    f.run("V1255", "V1293", N);
    f.run("V13001", "V13137", N);
    f.run("V1294", "V1299", N).run("V12100", "V12111", N);
    return f.take();
}

// Carries on from V13137, the last block 13 field of T_1213, with seven more.
std::vector<paradox::FieldDef> t1213AFields()
{
    FieldList f;
    idBlockOrder(f);
    f.run("V13138", "V13144", N);
    return f.take();
}

std::vector<paradox::FieldDef> t1416Fields()
{
    FieldList f;
    idCadOrder(f);
    f.run("V1401", "V1420", N).run("V1421A", "V1425A", N).run("V1421B", "V1425B", N);
    f.run("V1426", "V1475", N);
    f.run("V1501", "V1518", N);
    f.run("V1601", "V1609", N);
    return f.take();
}

std::vector<paradox::FieldDef> t1720Fields()
{
    FieldList f;
    idBlockOrder(f, 28); // this table's CNPJ field is wider; it still holds 14 digits
    f.run("V1701", "V1730", N).run("V1731A", "V1735A", N).run("V1731B", "V1735B", N);
    f.run("V1736", "V1770", N);
    f.run("V1801", "V1803", N);
    f.run("V1901", "V1912", N);
    f.run("V2001", "V2004", N);
    f.run("V1771", "V1775", N);
    return f.take();
}

// V2111A to V2115B stand at the end, after block 24, and are separate fields from V2111 to V2115
// in the first run.
std::vector<paradox::FieldDef> t2124Fields()
{
    FieldList f;
    idBlockOrder(f);
    f.run("V2101", "V2120", N);
    f.run("V2201", "V2236", N);
    f.run("V2301", "V2317", N);
    f.run("V2401", "V2421", N).run("V2422A", "V2426A", N).run("V2422B", "V2426B", N);
    f.run("V2427", "V2437", N);
    f.run("V2111A", "V2115A", N).run("V2111B", "V2115B", N);
    return f.take();
}

// The record keeps the first 240 characters of the observation (the most
// the format allows), so a short note is readable from the data file alone.
constexpr int kObsLeader = 240;

// For a memo the width is the size of the part kept in the record, not a limit on the text, which
// lies in T_OBS.MB.
std::vector<paradox::FieldDef> obsFields()
{
    FieldList f;
    idCadOrder(f);
    f.add("OBS", FieldType::Memo, kObsLeader);
    return f.take();
}

// The string_views in the result go on pointing at the caller's text, so pass literals or text
// that outlives the schema; def.name gets a copy of its own.
TableSchema make(TableId id, std::string_view name, std::string_view component,
                 std::string_view fileName, std::vector<paradox::FieldDef> fields,
                 std::vector<std::string> secondary = {})
{
    TableSchema s{id, name, component, fileName, {}};
    s.def.name = std::string(name);
    s.def.fields = std::move(fields);
    // NUMCAD leads every table and is the whole primary key: one questionnaire, one record.
    s.def.primaryKeyFields = 1;
    s.def.secondaryIndex = std::move(secondary);
    return s;
}

// Runs while the static in schema() is being initialised, so it must not call schema() or
// tableSchema(): entering that initialisation again is undefined behaviour.
std::vector<TableSchema> build()
{
    std::vector<TableSchema> all;
    // The header's secondary index: establishment type and CNPJ. The index
    // carries the primary key (NUMCAD) after its own fields, so NUMCAD is not
    // one of them: no field name repeats in T_CAD.XG0.
    all.push_back(make(TableId::Cad, "T_CAD", "tblCad", "T_CAD.db", cadFields(), {"V012", "V028"}));
    all.push_back(make(TableId::T0104, "T_0104", "tbl0104", "T_0104.DB", t0104Fields()));
    all.push_back(make(TableId::T0511, "T_0511", "tbl0511", "T_0511.DB", t0511Fields()));
    all.push_back(make(TableId::T0511A, "T_0511A", "tbl0511A", "T_0511A.DB", t0511AFields()));
    all.push_back(make(TableId::T1213, "T_1213", "tbl1213", "T_1213.DB", t1213Fields()));
    all.push_back(make(TableId::T1213A, "T_1213A", "tbl1213A", "T_1213a.DB", t1213AFields()));
    all.push_back(make(TableId::T1416, "T_1416", "tbl1416", "T_1416.DB", t1416Fields()));
    all.push_back(make(TableId::T1720, "T_1720", "tbl1720", "T_1720.DB", t1720Fields()));
    all.push_back(make(TableId::T2124, "T_2124", "tbl2124", "T_2124.DB", t2124Fields()));
    all.push_back(make(TableId::Obs, "T_OBS", "tblOBS", "T_OBS.db", obsFields()));
    return all;
}

using paradox::sameName;

bool declares(TableId id, std::string_view field)
{
    const auto& fields = tableSchema(id).def.fields;
    return std::any_of(fields.begin(), fields.end(), [&](const paradox::FieldDef& f) { return sameName(f.name, field); });
}

} // namespace

// Built on the first call, once even with several threads, and not changed afterwards, so
// references into it stay valid until the program ends.
const std::vector<TableSchema>& schema()
{
    static const std::vector<TableSchema> all = build();
    return all;
}

const TableSchema& tableSchema(TableId id)
{
    for (const auto& t : schema())
        if (t.id == id)
            return t;
    return schema().front(); // unreachable: every id is in the list
}

// Both names lead to the same id: "T_0511A" and "tbl0511A" give TableId::T0511A. File names such
// as "T_CAD.db" are not matched.
std::optional<TableId> findTable(std::string_view name)
{
    for (const auto& t : schema())
        if (sameName(t.name, name) || sameName(t.component, name))
            return t.id;
    return std::nullopt;
}

// Holds the ten ids once each, but not in schema() order: T_OBS comes fourth and the two A tables
// last.
const std::vector<TableId>& openOrder()
{
    static const std::vector<TableId> order{TableId::Cad,  TableId::T0104, TableId::T0511,  TableId::Obs,
                                            TableId::T1213, TableId::T1416, TableId::T1720, TableId::T2124,
                                            TableId::T0511A, TableId::T1213A};
    return order;
}

// T_CAD is asked first, so names it shares with other tables, such as NUMCAD, V012 or V021,
// resolve to the header. Otherwise the two digits after the first letter pick the block: V13138
// gives 1 * 10 + 3 = 13, T_1213 does not declare it, so the answer is T_1213A.
TableId TabelaDoCampo(std::string_view field)
{
    if (declares(TableId::Cad, field))
        return TableId::Cad;
    int block = -1;
    // The size is tested first because field[1] and field[2] are read next; the casts keep
    // isdigit() within its defined range when a char is negative.
    if (field.size() >= 3 && std::isdigit(static_cast<unsigned char>(field[1]))
        && std::isdigit(static_cast<unsigned char>(field[2])))
        block = (field[1] - '0') * 10 + (field[2] - '0');
    if (block >= 1 && block <= 4)
        return TableId::T0104;
    // Blocks 05 to 11 are spread over two tables and the number alone cannot tell them apart:
    // V0818 is declared in T_0511, V0819 is not and goes to T_0511A.
    if (block >= 5 && block <= 11)
        return declares(TableId::T0511, field) ? TableId::T0511 : TableId::T0511A;
    if (block >= 12 && block <= 13)
        return declares(TableId::T1213, field) ? TableId::T1213 : TableId::T1213A;
    if (block >= 14 && block <= 16)
        return TableId::T1416;
    if (block >= 17 && block <= 20)
        return TableId::T1720;
    return TableId::T2124;
}

// Ten .DB and ten .PX files, the memo file of T_OBS and the two secondary index files of T_CAD
// make 23. compareWithFolder() checks entries by position, so after a change of order here,
// archives written earlier no longer pass it.
std::vector<std::string> tableFileNames()
{
    // Upper case on disk, in the order the submission archive adds them.
    return {"T_0104.DB", "T_0104.PX", "T_0511.DB", "T_0511A.DB", "T_1213.DB", "T_1213A.DB",
            "T_1416.DB", "T_1720.DB", "T_2124.DB", "T_CAD.DB",  "T_OBS.DB",  "T_OBS.MB",
            "T_0511.PX", "T_0511A.PX", "T_1213.PX", "T_1213A.PX", "T_1416.PX", "T_1720.PX",
            "T_2124.PX", "T_CAD.PX",  "T_OBS.PX",  "T_CAD.XG0", "T_CAD.YG0"};
}

} // namespace orv::store
// clang-format on
