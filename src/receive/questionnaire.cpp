#include "receive/questionnaire.h"

#include "paradox/memory_folder.h"
#include "paradox/table.h"

namespace orv::receive {

namespace {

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

} // namespace

bool neededEntry(std::string_view name)
{
    // The engine reads the data, memo and primary index files; the secondary
    // index of T_CAD is only listed.
    return endsWith(name, ".DB") || endsWith(name, ".MB") || endsWith(name, ".PX");
}

std::string loadQuestionnaire(const archive::Archive& archive, check::Answers& out)
{
    for (const std::string& name : store::tableFileNames())
        if (archive.find(name) == nullptr)
            return "falta a entrada \"" + name + "\" no arquivo";
    paradox::MemoryFolder folder("arquivo recebido");
    for (const archive::Entry& e : archive.entries)
        if (e.inflated)
            folder.add(e.name, e.bytes);

    out.clear();
    for (const store::TableSchema& t : store::schema()) {
        paradox::Table table;
        const paradox::Status st = table.open(folder, std::string(t.name) + ".DB", &t.def.fields);
        if (!st)
            return st.message();
        if (table.isEmpty()) {
            if (t.id == store::TableId::Cad)
                return "o arquivo não contém questionário (T_CAD sem registro)";
            continue;
        }
        const auto& fields = t.def.fields;
        for (std::size_t f = 0; f < fields.size(); ++f)
            out.set(t.id, static_cast<int>(f), table.asString(fields[f].name));
    }
    return {};
}

} // namespace orv::receive
