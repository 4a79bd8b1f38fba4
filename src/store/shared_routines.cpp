#include "store/shared_routines.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace orv::store {

namespace {

struct Pair {
    const char* from;
    const char* to;
    const char* what; // as the clerk knows the item, for messages
};

// Block 02 → block 04, in the order the fields are copied; V024 → V044 is
// handled on its own.
constexpr Pair kTextPairs[] = {
    {"V021", "V041", "O Nome"},
    {"V022", "V042", "A Razão Social"},
    {"V023", "V043", "O Logradouro"},
    {"V025", "V045", "O Complemento"},
    {"V026", "V046", "O Bairro"},
    {"V027", "V047", "O CEP"},
    {"V028", "V0411", "O CNPJ"},
    {"V029DDD", "V0412DDD", "O DDD do Telefone"},
    {"V029TEL", "V0412TEL", "O Telefone"},
    {"V0210DDD", "V0413DDD", "O DDD do Fax"},
    {"V0210TEL", "V0413TEL", "O Fax"},
    {"V0211", "V049", "O Município"},
};

// Characters as the table file counts them: one byte per character.
std::size_t charCount(std::string_view utf8)
{
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

bool isDdd(std::string_view field) { return field.size() > 3 && field.substr(field.size() - 3) == "DDD"; }

// What goes into a target field. Block 02 keeps four characters for a DDD,
// block 04 two: a DDD typed with its trunk prefix ("061", "0061") loses
// the leading zeros it cannot hold. Any other text is copied unchanged.
std::string copiedText(const paradox::Table& source, std::string_view from, const paradox::Table& target,
                       std::string_view to)
{
    std::string text = source.asString(from);
    const int idx = target.fieldIndex(to);
    if (idx < 0 || !isDdd(to))
        return text;
    const paradox::FieldDef& def = target.fields()[static_cast<std::size_t>(idx)];
    if (def.type != paradox::FieldType::Alpha || charCount(text) <= static_cast<std::size_t>(def.size))
        return text;
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    while (text.size() > static_cast<std::size_t>(def.size) && text.front() == '0')
        text.erase(0, 1);
    return text;
}

// Refuses the whole copy, before anything is written, when a value of
// block 02 does not fit its block 04 field: half a copy would mix two
// identifications without the clerk noticing.
paradox::Status checkWidths(const paradox::Table& source, const paradox::Table& target)
{
    for (const Pair& p : kTextPairs) {
        const int idx = target.fieldIndex(p.to);
        if (idx < 0 || source.isNull(p.from))
            continue;
        const paradox::FieldDef& def = target.fields()[static_cast<std::size_t>(idx)];
        if (def.type != paradox::FieldType::Alpha)
            continue;
        const std::string text = copiedText(source, p.from, target, p.to);
        if (charCount(text) <= static_cast<std::size_t>(def.size))
            continue;
        return paradox::Status::error(paradox::Status::Code::InvalidValue,
                                      std::string(p.what) + " do Bloco 02 (\"" + source.asString(p.from) +
                                          "\") tem mais de " + std::to_string(def.size) +
                                          " caracteres e não cabe no Bloco 04. Nenhum dado foi copiado: "
                                          "corrija-o no Bloco 02 ou preencha o Bloco 04 diretamente.");
    }
    return paradox::Status::ok();
}

paradox::Status copyField(const paradox::Table& source, std::string_view from, paradox::Table& target,
                          std::string_view to)
{
    if (source.isNull(from))
        return target.setNull(to);
    return target.setString(to, copiedText(source, from, target, to));
}

// Where each closed table lay, for AbreTabela. Keyed by the table's
// identity, not its address: a table made later at the same address must
// not find, and open, the file of one destroyed before it.
std::map<std::uint64_t, std::pair<std::string, std::string>>& closedTables()
{
    static std::map<std::uint64_t, std::pair<std::string, std::string>> closed;
    return closed;
}

} // namespace

paradox::Status CopiaIdentificacao(paradox::Table& source, paradox::Table& target)
{
    if (target.state() == paradox::State::Inactive)
        return paradox::Status::error(paradox::Status::Code::WrongState,
                                      "A tabela " + target.name() + " não está aberta.");
    if (paradox::Status st = checkWidths(source, target); !st)
        return st;
    if (target.state() == paradox::State::Browse) {
        paradox::Status st = target.edit();
        if (!st)
            return st;
    }

    for (std::size_t i = 0; i < std::size(kTextPairs); ++i) {
        const Pair& p = kTextPairs[i];
        paradox::Status st = copyField(source, p.from, target, p.to);
        if (!st)
            return st;
        if (i == 2) {
            // Número: an empty or zero number keeps block 04's own.
            const long long number = source.asInteger("V024");
            if (number != 0) {
                st = target.setInteger("V044", number);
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
    closedTables()[table.identity()] = {path.parent_path().string(), path.filename().string()};
    table.close();
}

paradox::Status AbreTabela(paradox::Table& table)
{
    if (table.isOpen())
        return paradox::Status::ok();
    auto& closed = closedTables();
    auto it = closed.find(table.identity());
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

} // namespace orv::store
