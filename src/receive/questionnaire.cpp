/*
 * Fills the answers from an archive table by table, in schema order, and stops at the first reason
 * to refuse it.
 */
#include "receive/questionnaire.h"

#include "paradox/names.h"
#include "receive/fast_tables.h"

namespace orv::receive {

namespace {

bool endsWith(std::string_view s, std::string_view tail)
{
    // The length test comes first, so the subtraction cannot wrap when the name is shorter than
    // the tail.
    return s.size() >= tail.size() && paradox::sameName(s.substr(s.size() - tail.size()), tail);
}

} // namespace

bool neededEntry(std::string_view name)
{
    return endsWith(name, ".DB") || endsWith(name, ".MB") || endsWith(name, ".PX") || endsWith(name, ".XG0") ||
           endsWith(name, ".YG0");
}

std::string loadQuestionnaire(std::string_view zip, archive::Archive& archive, check::Answers& out)
{
    static const std::vector<std::string> names = store::tableFileNames();
    // All names are checked before anything is read, so a missing entry leaves `out` as it was. A
    // later refusal comes after the clearing and may leave it partly filled.
    for (const std::string& name : names)
        if (archive.find(name) == nullptr)
            return "falta a entrada \"" + name + "\" no arquivo";
    out.clear();
    for (const store::TableSchema& t : store::schema()) {
        bool empty = false;
        std::string refused = readTable(t, zip, archive, out, empty);
        if (!refused.empty())
            return refused;
        // Just T_CAD must hold a record; another table reported empty does not refuse the archive.
        if (empty && t.id == store::TableId::Cad)
            return "o arquivo não contém questionário (T_CAD sem registro)";
    }
    return {};
}

std::string loadQuestionnaire(const archive::Archive& archive, check::Answers& out)
{
    // With no archive bytes nothing is inflated, so the archive is only read.
    return loadQuestionnaire({}, const_cast<archive::Archive&>(archive), out);
}

} // namespace orv::receive
