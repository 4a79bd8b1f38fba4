/*
 * Stores one questionnaire's texts in a single buffer and finds them by table and column. Names
 * are turned into columns through two sorted lists, built once from the schema and searched by
 * bisection. Writers by name resolve the column first and then share the set that takes a column;
 * readers by name end in at(). A span per field says where its text lies, so the spans and the
 * buffer must change together.
 */
#include "check/answers.h"

#include "check/field_read.h"
#include "paradox/names.h"
#include "store/data_module.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace orv::check {

namespace {

using paradox::compareNames;
using paradox::upperCase;

// Every declared field once per table, sorted by (table, name), and every
// name once with the slot of its owner: lookups by name without allocating.
struct Entry {
    std::string name;
    store::TableId table;
    // In byOwner, -1 marks a name whose owning table does not declare it; such a name reads blank.
    int column;
};

struct Index {
    std::vector<Entry> byTable;
    std::vector<Entry> byOwner;
};

const Index& index()
{
    // Built on the first call and constant afterwards. C++ guards the initialisation of a local
    // static, so threads may make that first call together.
    static const Index all = [] {
        Index out;
        for (const auto& t : store::schema())
            for (std::size_t i = 0; i < t.def.fields.size(); ++i)
                out.byTable.push_back({upperCase(t.def.fields[i].name), t.id, static_cast<int>(i)});
        // columnOf bisects with this same ordering, table first and then compareNames; change both
        // together or lookups miss.
        std::sort(out.byTable.begin(), out.byTable.end(), [](const Entry& a, const Entry& b) {
            return a.table != b.table ? a.table < b.table : compareNames(a.name, b.name) < 0;
        });
        for (const auto& e : out.byTable) {
            const store::TableId owner = store::TabelaDoCampo(e.name);
            const auto it = std::lower_bound(out.byTable.begin(), out.byTable.end(), e.name,
                                             [owner](const Entry& o, const std::string& f) {
                                                 return o.table != owner ? o.table < owner : o.name < f;
                                             });
            const int column = it != out.byTable.end() && it->table == owner && it->name == e.name ? it->column : -1;
            out.byOwner.push_back({e.name, owner, column});
        }
        std::sort(out.byOwner.begin(), out.byOwner.end(),
                  [](const Entry& a, const Entry& b) { return compareNames(a.name, b.name) < 0; });
        // Names declared in several tables sit next to each other after the sort. Owner and column
        // were derived from the name alone, so the duplicates are equal and it does not matter
        // which one survives.
        out.byOwner.erase(std::unique(out.byOwner.begin(), out.byOwner.end(),
                                      [](const Entry& a, const Entry& b) { return a.name == b.name; }),
                          out.byOwner.end());
        return out;
    }();
    return all;
}

int columnOf(store::TableId table, std::string_view field)
{
    const auto& v = index().byTable;
    const auto it = std::lower_bound(v.begin(), v.end(), field, [table](const Entry& e, std::string_view f) {
        return e.table != table ? e.table < table : compareNames(e.name, f) < 0;
    });
    return it != v.end() && it->table == table && compareNames(it->name, field) == 0 ? it->column : -1;
}

// The owner's slot of a name the schema declares somewhere; null otherwise
// (then it reads blank, as the data module reads an unknown field).
const Entry* ownerOf(std::string_view field)
{
    const auto& v = index().byOwner;
    const auto it = std::lower_bound(v.begin(), v.end(), field,
                                     [](const Entry& e, std::string_view f) { return compareNames(e.name, f) < 0; });
    return it != v.end() && compareNames(it->name, field) == 0 ? &*it : nullptr;
}

} // namespace

FieldSlot resolveSlot(std::string_view table, std::string_view field)
{
    FieldSlot slot;
    slot.tableName = upperCase(table);
    slot.field = upperCase(field);
    // Without a table the name decides its own owner; a named table is taken as given, even if
    // another table owns the name.
    if (table.empty()) {
        slot.table = store::TabelaDoCampo(field);
    } else if (const auto id = store::findTable(table)) {
        slot.table = *id;
    } else {
        return slot; // no such table: column stays -1
    }
    slot.column = columnOf(slot.table, field);
    return slot;
}

const std::vector<std::size_t>& Answers::offsets()
{
    static const std::vector<std::size_t> all = [] {
        std::vector<std::size_t> out(store::schema().size() + 1);
        std::size_t at = 0;
        for (const auto& t : store::schema()) {
            // Tables of 3 and 5 fields give offsets 0, 3 and 8. set() takes the next entry as a
            // table's end, so the schema must list its tables in the order of their ids, counted
            // from 0.
            out[static_cast<std::size_t>(t.id)] = at;
            at += t.def.fields.size();
        }
        out.back() = at;
        return out;
    }();
    return all;
}

int Answers::columns(store::TableId table) { return static_cast<int>(store::tableSchema(table).def.fields.size()); }

// The spans start as zero-length, so each field reads blank. offsets_ points into a static vector,
// so it stays valid in copies of the object.
Answers::Answers() : offsets_(offsets().data()), spans_(offsets().back()) {}

void Answers::set(store::TableId table, int column, std::string_view text)
{
    // Every field of every received archive comes through here: the bounds
    // from the table's offsets, not from a search of the schema.
    static const std::size_t tables = offsets().size() - 1;
    const auto t = static_cast<std::size_t>(table);
    if (column < 0 || t >= tables)
        return;
    const std::size_t i = offsets_[t] + static_cast<std::size_t>(column);
    if (i >= offsets_[t + 1])
        return;
    Span& sp = spans_[i];
    // Only the current length counts as room: "10" cut to "1" and then set to "10" again goes to
    // the end of the buffer.
    if (text.size() <= sp.size) {
        // In place (the text may be this very value, or part of it).
        if (!text.empty())
            std::memmove(arena_.data() + sp.at, text.data(), text.size());
        sp.size = static_cast<std::uint32_t>(text.size());
        return;
    }
    if (arena_.size() + text.size() > UINT32_MAX)
        return; // beyond what one questionnaire's fields can hold
    const std::size_t end = arena_.size();
    const char* base = arena_.data();
    // Appending may move the buffer and leave a view into it dangling, so a text of ours is passed
    // by position instead of by pointer.
    if (text.data() >= base && text.data() < base + end)
        arena_.append(arena_, static_cast<std::size_t>(text.data() - base), text.size()); // another value of ours
    else
        arena_.append(text);
    sp.at = static_cast<std::uint32_t>(end);
    sp.size = static_cast<std::uint32_t>(text.size());
}

paradox::Status Answers::set(std::string_view table, std::string_view field, std::string_view text)
{
    const auto id = store::findTable(table);
    if (!id)
        return paradox::Status::error(paradox::Status::Code::NotFound,
                                      "Tabela desconhecida: " + std::string(table) + ".");
    const int column = columnOf(*id, field);
    if (column < 0)
        return paradox::Status::error(paradox::Status::Code::NotFound,
                                      "Campo " + std::string(field) + " não existe na tabela " +
                                          std::string(store::tableSchema(*id).name) + ".");
    set(*id, column, text);
    return {};
}

paradox::Status Answers::set(std::string_view field, std::string_view text)
{
    return set(store::tableSchema(store::TabelaDoCampo(field)).name, field, text);
}

void Answers::clear()
{
    // The spans must be reset with the buffer, or they would point at bytes that are gone.
    std::fill(spans_.begin(), spans_.end(), Span{});
    arena_.clear();
}

std::string Answers::text(std::string_view field) const
{
    const Entry* e = ownerOf(field);
    return !e || e->column < 0 ? std::string() : std::string(at(e->table, e->column));
}

std::string Answers::textIn(std::string_view table, std::string_view field) const
{
    const auto id = store::findTable(table);
    if (!id)
        return {};
    const int column = columnOf(*id, field);
    return column < 0 ? std::string() : std::string(at(*id, column));
}

// The scratch string is not needed: the view points into the buffer and holds until the next set()
// or clear().
std::string_view Answers::value(const FieldSlot& slot, std::string&) const { return at(slot); }

Answers answersOf(const store::TDataModuleORV& module)
{
    Answers out;
    for (const auto& t : store::schema()) {
        const paradox::Table& table = module.table(t.id);
        // The position in the schema's field list is the column number, here as in the index, so
        // no name is looked up on the Answers side.
        for (std::size_t i = 0; i < t.def.fields.size(); ++i)
            out.set(t.id, static_cast<int>(i), table.asString(t.def.fields[i].name));
    }
    return out;
}

} // namespace orv::check
