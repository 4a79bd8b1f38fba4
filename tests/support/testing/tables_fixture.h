// A data folder with the ten tables created from the schema and one record
// in each, filled with the given values (each in the table that owns it),
// for end-to-end tests and benchmarks of the check over real files.
#pragma once

#include "check/engine.h"
#include "check/field_read.h"
#include "paradox/names.h"
#include "paradox/table.h"
#include "store/schema.h"

#include <map>
#include <string>

namespace orv::check::testing {

inline std::string upperName(const std::string& s) { return paradox::upperCase(s); }

// The table the check reads the field from: the same routing as the engine's.
inline std::string tableOf(const std::string& field)
{
    if (isFlag(field))
        return std::string(flagTable(field));
    return std::string(store::tableSchema(store::TabelaDoCampo(field)).name);
}

// Values by field name; "T_0104.V012" sets the field of that table. Returns
// the first failure, with the table and field in its message.
inline paradox::Status makeDataFolder(const std::string& dir, const std::map<std::string, std::string>& values)
{
    std::map<std::string, std::map<std::string, std::string>> byTable;
    for (const auto& [name, value] : values) {
        const auto dot = name.find('.');
        if (dot != std::string::npos)
            byTable[upperName(name.substr(0, dot))][name.substr(dot + 1)] = value;
        else
            byTable[upperName(tableOf(name))][name] = value;
    }
    for (const auto& ts : store::schema()) {
        paradox::Status st = paradox::Table::create(dir, ts.def);
        if (!st)
            return st;
        paradox::Table t;
        st = t.open(dir, ts.def.name);
        if (!st)
            return st;
        if (!(st = t.append()))
            return st;
        const auto& mine = byTable[upperName(std::string(ts.name))];
        // The key field(s) first, so that every table holds the same questionnaire.
        for (int k = 0; k < ts.def.primaryKeyFields && k < static_cast<int>(ts.def.fields.size()); ++k)
            if (!mine.count(ts.def.fields[static_cast<std::size_t>(k)].name))
                if (!(st = t.setString(ts.def.fields[static_cast<std::size_t>(k)].name, "1")))
                    return st;
        for (const auto& [field, value] : mine)
            if (!(st = t.setString(field, value)))
                return paradox::Status::error(st.code(), std::string(ts.name) + "." + field + ": " + st.message());
        if (!(st = t.post()))
            return st;
        t.close();
    }
    return paradox::Status::ok();
}

// Every field that the rule set names, set to `value` (a filled questionnaire).
inline std::map<std::string, std::string> everyFieldOf(const RuleSet& set, const std::string& value)
{
    std::map<std::string, std::string> out;
    const CompiledSet& cs = compiled(set);
    for (const auto& c : cs.rules)
        for (const auto& f : c.fields)
            out[f.table.empty() ? f.field : f.table + "." + f.field] = value;
    return out;
}

} // namespace orv::check::testing
