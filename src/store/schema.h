// The ten tables of the questionnaire: their files, fields (in declared
// order, with type and width) and the rule that tells which table owns a
// field name. Pure data; the engine creates and checks files from it.
#pragma once

#include "paradox/table.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::store {

enum class TableId { Cad, T0104, T0511, T0511A, T1213, T1213A, T1416, T1720, T2124, Obs };

struct TableSchema {
    TableId id;
    std::string_view name;      // "T_CAD"
    std::string_view component; // "tblCad"
    std::string_view fileName;  // as the program names it: "T_CAD.db", "T_1213a.DB"
    paradox::TableDef def;      // fields in declared order, keys, secondary index
};

// In the order of the schema's table list (T_CAD, T_0104, T_0511, T_0511A,
// T_1213, T_1213A, T_1416, T_1720, T_2124, T_OBS).
const std::vector<TableSchema>& schema();
const TableSchema& tableSchema(TableId id);
// By table name ("T_CAD", "t_0511a") or component name ("tbl0511A"); case-insensitive.
std::optional<TableId> findTable(std::string_view name);
// The order in which the data module opens the tables.
const std::vector<TableId>& openOrder();

// The table that owns a field name for reading and writing by name.
TableId TabelaDoCampo(std::string_view field);

// The 23 file names of an installation, as they lie on disk.
std::vector<std::string> tableFileNames();

} // namespace orv::store
