#include "receive/questionnaire.h"

#if __has_include("paradox/memory_folder.h")
#include "paradox/memory_folder.h"
#define ORV_TABLES_IN_MEMORY 1
#endif
#include "paradox/table.h"

#include <unordered_map>

namespace orv::receive {

namespace {

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool endsWith(std::string_view s, std::string_view tail)
{
    if (s.size() < tail.size())
        return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = s[s.size() - tail.size() + i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != tail[i])
            return false;
    }
    return true;
}

struct Slot {
    TableId table;
    int index;
};

// "FIELD" -> its owner's slot, "TABLE.FIELD" -> that table's slot.
const std::unordered_map<std::string, Slot>& slots()
{
    static const std::unordered_map<std::string, Slot> map = [] {
        std::unordered_map<std::string, Slot> m;
        for (const TableSchema& t : schema()) {
            const auto& fields = t.def.fields;
            for (int i = 0; i < static_cast<int>(fields.size()); ++i)
                m.emplace(upper(t.name) + "." + upper(fields[i].name), Slot{t.id, i});
        }
        for (const TableSchema& t : schema())
            for (const auto& f : t.def.fields) {
                const std::string name = upper(f.name);
                if (m.count(name))
                    continue;
                const TableId owner = TabelaDoCampo(name);
                const auto it = m.find(upper(tableSchema(owner).name) + "." + name);
                if (it != m.end())
                    m.emplace(name, it->second);
            }
        return m;
    }();
    return map;
}

const std::string& blank()
{
    static const std::string empty;
    return empty;
}

const std::string& lookup(const Questionnaire& q, const std::string& key)
{
    const auto& m = slots();
    const auto it = m.find(key);
    if (it == m.end())
        return blank();
    const auto& row = q.values[static_cast<std::size_t>(it->second.table)];
    return static_cast<std::size_t>(it->second.index) < row.size() ? row[static_cast<std::size_t>(it->second.index)]
                                                                   : blank();
}

} // namespace

const std::string& Questionnaire::value(TableId table, std::string_view field) const
{
    return lookup(*this, upper(tableSchema(table).name) + "." + upper(field));
}

bool neededEntry(std::string_view name)
{
    // The engine reads the data, memo and primary index files; the secondary
    // index of T_CAD is only listed.
    return endsWith(name, ".DB") || endsWith(name, ".MB") || endsWith(name, ".PX");
}

std::string loadQuestionnaire(const archive::Archive& archive, Questionnaire& out)
{
    for (const std::string& name : tableFileNames())
        if (archive.find(name) == nullptr)
            return "falta a entrada \"" + name + "\" no arquivo";

#ifndef ORV_TABLES_IN_MEMORY
    // Until the table engine opens tables from memory: nothing is unpacked to disk.
    (void)out;
    return "leitura de tabelas em memória indisponível nesta versão";
#else
    paradox::MemoryFolder folder("arquivo recebido");
    for (const archive::Entry& e : archive.entries)
        if (e.inflated)
            folder.add(e.name, e.bytes);

    for (const TableSchema& t : schema()) {
        paradox::Table table;
        const std::string file = std::string(t.name) + ".DB";
        const paradox::Status st = table.open(folder, file, &t.def.fields);
        if (!st)
            return st.message();
        auto& row = out.values[static_cast<std::size_t>(t.id)];
        row.clear();
        if (table.isEmpty()) {
            if (t.id == TableId::Cad)
                return "o arquivo não contém questionário (T_CAD sem registro)";
            row.resize(t.def.fields.size());
            continue;
        }
        row.reserve(t.def.fields.size());
        for (const auto& f : t.def.fields)
            row.push_back(table.asString(f.name));
    }
    return {};
#endif
}

std::string QuestionnaireReader::text(std::string_view field) const { return lookup(q_, upper(field)); }

std::string QuestionnaireReader::textIn(std::string_view table, std::string_view field) const
{
    std::string key = upper(table);
    key += '.';
    key += upper(field);
    return lookup(q_, key);
}

} // namespace orv::receive
