/*
 * Turns the module's tables into a JSON text and writes such a text back into them. Export walks
 * the schema and prints one record for each table. Import runs in three stages: it reads the whole
 * document into plans while collecting every problem, then puts the planned values into the
 * tables' records, then posts all of those tables together. The plans hold pointers into the
 * parsed document and the schema, so both must outlive them. Until the joint post succeeds, any
 * exit cancels the edits.
 */
#include "store/exchange.h"

#include "paradox/cp1252.h"
#include "paradox/names.h"
#include "paradox/scope_guard.h"
#include "store/json.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

namespace orv::store {

using paradox::FieldType;
using paradox::Status;

namespace {

using paradox::sameName;

const paradox::FieldDef* declared(const TableSchema& t, std::string_view name)
{
    for (const auto& f : t.def.fields)
        if (sameName(f.name, name))
            return &f;
    return nullptr;
}

void exportTable(std::string& out, paradox::Table& t, const TableSchema& s)
{
    if (t.isEmpty()) {
        out += "null";
        return;
    }
    // Only a table that is merely being browsed is moved to its first record; in any other state
    // its position is left alone.
    if (t.state() == paradox::State::Browse)
        t.first();
    out += "{";
    bool firstField = true;
    for (const auto& f : s.def.fields) {
        out += firstField ? "\n    " : ",\n    ";
        firstField = false;
        json::appendString(out, f.name);
        out += ": ";
        // Blank is tested before the type, so an unanswered number is written as null and stays
        // distinct from zero.
        if (t.isNull(f.name))
            out += "null";
        else if (f.type == FieldType::Number)
            json::appendNumber(out, t.asFloat(f.name));
        else
            json::appendString(out, t.asString(f.name));
    }
    out += "\n  }";
}

// One value to write, checked against its field.
struct Write {
    // Both pointers are borrowed: the field belongs to the schema and the value to the parsed
    // document.
    const paradox::FieldDef* field;
    const json::Value* value;
};

struct Plan {
    TableId table;
    std::vector<Write> writes;
};

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The reason a value cannot enter its field, or nullopt when it can.
std::optional<std::string> refusal(const paradox::FieldDef& f, const json::Value& v)
{
    using K = json::Value::Kind;
    // Null is accepted for every field type, as apply() turns it into a blank.
    if (v.kind == K::Null)
        return std::nullopt;
    // Kinds must match exactly: the quoted text "12" is refused for a number field, and the bare
    // number 12 for a text field.
    if (f.type == FieldType::Number) {
        if (v.kind != K::Number)
            return std::string("esperava um número ou null, veio ") + json::kindName(v.kind);
        return std::nullopt;
    }
    if (v.kind != K::String)
        return std::string("esperava um texto ou null, veio ") + json::kindName(v.kind);
    std::string character;
    // The text is converted first because widths count stored Windows-1252 bytes, not UTF-8 ones:
    // "É" is two bytes in UTF-8 but one here, so ten of them fit a field of size 10.
    const auto bytes = paradox::utf8ToCp1252(v.text, &character);
    if (!bytes && !character.empty())
        return "o texto tem o caractere " + character + ", que a tabela não guarda (Windows-1252)";
    // Covers a conversion that failed without naming a character, and a NUL, which JSON can carry
    // as an escape.
    if (!bytes || bytes->find('\0') != std::string::npos)
        return std::string("o texto tem um caractere que a tabela não guarda (Windows-1252)");
    if (f.type == FieldType::Alpha && bytes->size() > static_cast<std::size_t>(f.size))
        return "o texto tem " + std::to_string(bytes->size()) + " caracteres e o campo aceita no máximo " +
               std::to_string(f.size);
    if (f.type == FieldType::Memo && bytes->size() > static_cast<std::size_t>(paradox::kMaxMemoLength))
        return "o texto tem " + std::to_string(bytes->size()) + " caracteres e o campo aceita no máximo " +
               std::to_string(paradox::kMaxMemoLength);
    return std::nullopt;
}

// Chooses the setter by the kind of the JSON value, not by the field's type. This relies on
// refusal() having passed the value, so that a number only reaches a number field.
Status apply(paradox::Table& t, const Write& w)
{
    using K = json::Value::Kind;
    if (w.value->kind == K::Null)
        return t.setNull(w.field->name);
    if (w.value->kind == K::Number)
        return t.setFloat(w.field->name, w.value->number);
    return t.setString(w.field->name, w.value->text);
}

} // namespace

std::string exportJson(TDataModuleORV& dm)
{
    std::string out = "{";
    bool firstTable = true;
    for (const auto& s : schema()) {
        out += firstTable ? "\n  " : ",\n  ";
        firstTable = false;
        json::appendString(out, s.name);
        out += ": ";
        exportTable(out, dm.table(s.id), s);
    }
    out += "\n}\n";
    return out;
}

Status importJson(TDataModuleORV& dm, std::string_view document)
{
    std::string error;
    const auto root = json::parse(document, error);
    if (!root)
        return Status::error(Status::Code::InvalidValue, error);
    if (root->kind != json::Value::Kind::Object)
        return Status::error(Status::Code::InvalidValue,
                             "O documento deve ser um objeto com as tabelas, como {\"T_CAD\": {...}}.");

    // Check everything before writing anything.
    std::vector<std::string> problems;
    // The values planned here point into root, which is declared earlier and so lives until the
    // function returns.
    std::vector<Plan> plans;
    std::map<TableId, bool> seenTables;
    for (const auto& [tableName, fields] : root->members) {
        const auto id = findTable(tableName);
        // Finding a table is not enough: the key must also match the schema's own name for it, so
        // another name that findTable() might accept is reported as unknown.
        if (!id || !sameName(tableSchema(*id).name, tableName)) {
            problems.push_back("Tabela desconhecida: " + quoted(tableName) + ".");
            continue;
        }
        const TableSchema& s = tableSchema(*id);
        // Looking up a new id inserts false, so the first mention passes. The key is the id, so
        // two spellings of one table count as a repeat.
        if (seenTables[*id]) {
            problems.push_back("A tabela " + std::string(s.name) + " aparece mais de uma vez.");
            continue;
        }
        // Marked before the null test, so a table given once as null and once as an object is
        // still a repeat.
        seenTables[*id] = true;
        if (fields.isNull())
            continue; // a table exported without a record: nothing to write
        if (fields.kind != json::Value::Kind::Object) {
            problems.push_back("A tabela " + std::string(s.name) + " deve ser um objeto com os campos ou null.");
            continue;
        }
        Plan plan{*id, {}};
        std::map<std::string, bool> seenFields;
        for (const auto& [fieldName, value] : fields.members) {
            const paradox::FieldDef* f = declared(s, fieldName);
            if (!f) {
                problems.push_back("Campo desconhecido na tabela " + std::string(s.name) + ": " + quoted(fieldName) +
                                   ".");
                continue;
            }
            // Keyed by the declared name rather than the document's spelling, so variants that
            // match the same field are caught as duplicates.
            if (seenFields[f->name]) {
                problems.push_back("O campo " + std::string(s.name) + "." + f->name + " aparece mais de uma vez.");
                continue;
            }
            // Marked before the value is judged, so a second mention of a refused field is
            // reported as a repeat.
            seenFields[f->name] = true;
            if (const auto why = refusal(*f, value)) {
                problems.push_back("Valor recusado para " + std::string(s.name) + "." + f->name + ": " + *why + ".");
                continue;
            }
            plan.writes.push_back(Write{f, &value});
        }
        // An object without fields, as in {"T_CAD": {}}, makes no plan, so no record is appended
        // or edited for it.
        if (!plan.writes.empty())
            plans.push_back(std::move(plan));
    }
    if (!problems.empty()) {
        std::string msg = "Nada foi gravado.";
        for (const auto& p : problems)
            msg += "\n" + p;
        return Status::error(Status::Code::InvalidValue, msg);
    }

    // Put every value in place before posting any table, so that a refusal
    // by the engine still leaves all the files as they were. However this
    // ends, the field checks are back as they were and nothing is left half
    // edited.
    const bool checks = dm.checksOn();
    dm.setChecksOn(false);
    paradox::ScopeGuard restoreChecks([&] { dm.setChecksOn(checks); });
    // Guards run in reverse order of declaration: the edits are cancelled first, while the checks
    // are still off, and then the checks are restored. The cancel covers every planned table,
    // including those the loop below had not reached.
    paradox::ScopeGuard cancelAll([&] {
        for (const auto& p : plans)
            dm.table(p.table).cancel();
    });
    for (const auto& p : plans) {
        paradox::Table& t = dm.table(p.table);
        if (t.state() == paradox::State::Browse)
            t.first();
        // An empty table gets a new record; otherwise the existing one is edited, and only the
        // fields named in the document are set.
        Status st = t.isEmpty() ? t.append() : t.edit();
        // The loop stops at the first value the engine refuses, so st holds that refusal.
        for (std::size_t i = 0; st && i < p.writes.size(); ++i)
            st = apply(t, p.writes[i]);
        if (!st)
            return Status::error(st.code(), "Nada foi gravado. " + st.message());
    }
    // One commit for every table: after a crash, or when the disk is full,
    // the folder holds the old questionnaire or the new one, never a mix.
    std::vector<paradox::Table*> tables;
    for (const auto& p : plans)
        tables.push_back(&dm.table(p.table));
    // Unfinished is passed on with its own message, because the usual prefix would claim that
    // nothing was written. Every other failure gets that prefix.
    if (Status st = paradox::Table::postTogether(tables); !st)
        return st.code() == Status::Code::Unfinished ? st
                                                     : Status::error(st.code(), "Nada foi gravado. " + st.message());
    // Dismissed only after a successful post; every earlier return leaves the guard active. The
    // checks are restored in either case.
    cancelAll.dismiss();
    return Status::ok();
}

} // namespace orv::store
