#include "store/shared_routines.h"

#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace orv {

namespace {

struct Pair {
    const char* from;
    const char* to;
};

// Block 02 → block 04, in the order the fields are copied; V024 → V044 is
// handled on its own.
constexpr Pair kTextPairs[] = {
    {"V021", "V041"},         {"V022", "V042"},         {"V023", "V043"},
    {"V025", "V045"},         {"V026", "V046"},         {"V027", "V047"},
    {"V028", "V0411"},        {"V029DDD", "V0412DDD"},  {"V029TEL", "V0412TEL"},
    {"V0210DDD", "V0413DDD"}, {"V0210TEL", "V0413TEL"}, {"V0211", "V049"},
};

paradox::Status copyField(const paradox::Table& source, std::string_view from,
                          paradox::Table& target, std::string_view to)
{
    if (source.isNull(from))
        return target.setNull(to);
    return target.setString(to, source.asString(from));
}

// Where each closed table lay, for AbreTabela.
std::map<const paradox::Table*, std::pair<std::string, std::string>>& closedTables()
{
    static std::map<const paradox::Table*, std::pair<std::string, std::string>> closed;
    return closed;
}

} // namespace

paradox::Status CopiaIdentificacao(paradox::Table& source, paradox::Table& target)
{
    if (target.state() == paradox::State::Browse) {
        paradox::Status st = target.edit();
        if (!st)
            return st;
    } else if (target.state() == paradox::State::Inactive) {
        return paradox::Status::error(paradox::Status::Code::WrongState,
                                      "A tabela " + target.name() + " não está aberta.");
    }

    for (std::size_t i = 0; i < std::size(kTextPairs); ++i) {
        const Pair& p = kTextPairs[i];
        paradox::Status st = copyField(source, p.from, target, p.to);
        if (!st)
            return st;
        if (i == 2) {
            // Número: an empty or zero number keeps block 04's own.
            const long long numero = source.asInteger("V024");
            if (numero != 0) {
                st = target.setInteger("V044", numero);
                if (!st)
                    return st;
            }
        }
    }
    return copyField(target, "V032", target, "V0414");
}

void FechaTabela(paradox::Table& table)
{
    if (!table.isOpen())
        return;
    const std::filesystem::path path(table.dataPath());
    closedTables()[&table] = {path.parent_path().string(), path.filename().string()};
    table.close();
}

paradox::Status AbreTabela(paradox::Table& table)
{
    if (table.isOpen())
        return paradox::Status::ok();
    auto& closed = closedTables();
    auto it = closed.find(&table);
    if (it == closed.end())
        return paradox::Status::error(paradox::Status::Code::WrongState,
                                      "A tabela não foi fechada por este programa e não pode ser reaberta.");
    const auto [dir, file] = it->second;
    // The file was open a moment ago under the same program: its fields
    // were checked then.
    paradox::Status st = table.open(dir, file);
    if (st)
        closed.erase(it);
    return st;
}

} // namespace orv
