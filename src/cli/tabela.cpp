// `orv tabela`: any Paradox table printed from memory, as JSON or CSV. The
// files are read, never written: the table is opened from a MemoryFolder,
// so nothing beside it changes, whatever state its indexes are in.
#include "cli/commands.h"

#include "paradox/files.h"
#include "paradox/memory_folder.h"
#include "paradox/messages.h"
#include "paradox/names.h"
#include "paradox/table.h"
#include "receive/csv_output.h"
#include "store/json.h"

#include <cerrno>
#include <ostream>
#include <string_view>

namespace orv::cli {
namespace {

using paradox::FieldDef;
using paradox::FieldType;

// The .DB comes first because tabela() hands names.front() to asJson as the name of the table's
// file. The rest of the order only sets the order in which the files are added to the folder.
constexpr const char* kCompanions[] = {".DB", ".PX", ".MB", ".XG0", ".YG0"};

// Reads the table's files (those that exist) into `contents`, by the names
// they have on disk.
paradox::Status readTable(const std::string& dir, const std::string& stem, std::vector<std::string>& names,
                          std::vector<std::string>& contents)
{
    namespace files = paradox::files;
    namespace msg = paradox::msg;
    // An extension with no file in the directory is skipped, .DB included, so the status can be ok
    // with both lists empty. The first failure ends the loop, and the caller then drops whatever
    // was read.
    for (const char* ext : kCompanions) {
        std::string found;
        if (const auto r = files::findInDir(dir, stem + ext, found); !r)
            return msg::unlistable(dir, r.error);
        if (found.empty())
            continue;
        const std::string path = files::join(dir, found);
        std::string bytes;
        uint64_t size = 0;
        const auto r = files::readFile(path, 0, UINT64_MAX, bytes, size);
        // findInDir has just listed this name, so NotFound here means that the file went away in
        // between, or that something readFile cannot follow stands there. When oddKind has a word
        // for it, the message says what it is instead of calling it absent.
        if (r.result == files::Result::NotRegular ||
            (r.result == files::Result::NotFound && !files::oddKind(path).empty()))
            return msg::notRegular(found, files::oddKind(path));
        if (r.result == files::Result::NotFound)
            return msg::notFound(found, dir);
        if (!r)
            return r.error == ENOMEM ? msg::outOfMemory(found) : msg::ioError(found, "ler", r.error);
        // Both lists grow together, after a full read: tabela() pairs names[i] with contents[i].
        names.push_back(found);
        contents.push_back(std::move(bytes));
    }
    return paradox::Status::ok();
}

// The types that JSON prints bare by way of asFloat. Bcd stays out so that its digits are copied
// as text and never pass through a float.
bool numeric(FieldType t)
{
    return t == FieldType::Number || t == FieldType::Money || t == FieldType::Short || t == FieldType::Long ||
           t == FieldType::AutoInc;
}

void appendValue(std::string& out, const paradox::Table& t, const FieldDef& f)
{
    // Null is tested before the type, so a blank number prints as null and not as some figure.
    // Types that no branch names, dates among them, end up as quoted strings.
    if (t.isNull(f.name)) {
        out += "null";
    } else if (numeric(f.type)) {
        json::appendNumber(out, t.asFloat(f.name));
    } else if (f.type == FieldType::Logical || f.type == FieldType::Bcd) {
        out += t.asString(f.name); // true/false, or the decimal digits: JSON as they are
    } else {
        json::appendString(out, t.asString(f.name));
    }
}

// Builds the whole document in memory, with the table's description first and the records after
// it. It moves the table's cursor and leaves it past the last record.
std::string asJson(paradox::Table& t, const std::string& file)
{
    std::string out = "{\n  \"arquivo\": ";
    json::appendString(out, file);
    out += ",\n  \"versao\": " + std::to_string(t.version());
    out += ",\n  \"pagina_de_codigo\": " + std::to_string(t.codePage());
    out += ",\n  \"tamanho_do_bloco\": " + std::to_string(t.blockSize());
    out += ",\n  \"chave\": [";
    const auto& fields = t.fields();
    // Key fields are the leading fields of the table: a count of 2 lists fields[0] and fields[1].
    // The second bound keeps the index inside the list should the count exceed the number of
    // fields.
    for (int k = 0; k < t.primaryKeyFields() && k < static_cast<int>(fields.size()); ++k) {
        out += k ? ", " : "";
        json::appendString(out, fields[k].name);
    }
    out += "],\n  \"campos\": [";
    for (size_t i = 0; i < fields.size(); ++i) {
        out += i ? ",\n    {\"nome\": " : "\n    {\"nome\": ";
        json::appendString(out, fields[i].name);
        out += ", \"tipo\": ";
        json::appendString(out, paradox::fieldTypeCode(fields[i]));
        out += "}";
    }
    out += fields.empty() ? "],\n  \"registros\": [" : "\n  ],\n  \"registros\": [";
    // Doubles as the separator switch and the emptiness mark. The comma goes before a record,
    // never after it, so none trails; if the flag is still true after the loop, the array closes
    // at once as [].
    bool firstRecord = true;
    for (t.first(); !t.eof(); t.next()) {
        out += firstRecord ? "\n    {" : ",\n    {";
        firstRecord = false;
        for (size_t i = 0; i < fields.size(); ++i) {
            out += i ? ", " : "";
            json::appendString(out, fields[i].name);
            out += ": ";
            appendValue(out, t, fields[i]);
        }
        out += "}";
    }
    out += firstRecord ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

// One header row of field names, then one row per record, all ended by CRLF. Nulls get no mark of
// their own: the cell holds what asString gives.
std::string asCsv(paradox::Table& t)
{
    std::string out;
    const auto& fields = t.fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        out += i ? "," : "";
        receive::appendCsvText(out, fields[i].name);
    }
    out += "\r\n";
    // Texts come from whoever wrote the table: a spreadsheet must not take
    // one for a formula. Numbers and dates stay as they are.
    std::vector<bool> text(fields.size());
    // Worked out once per column, before the records, and read below with the same index i.
    for (size_t i = 0; i < fields.size(); ++i)
        text[i] = fields[i].type == paradox::FieldType::Alpha || fields[i].type == paradox::FieldType::Memo;
    for (t.first(); !t.eof(); t.next()) {
        for (size_t i = 0; i < fields.size(); ++i) {
            out += i ? "," : "";
            const std::string value = t.asString(fields[i].name);
            if (text[i])
                receive::appendCsvText(out, value);
            else
                receive::appendCsvField(out, value);
        }
        out += "\r\n";
    }
    return out;
}

} // namespace

// Returns 0 when the table was printed, 1 when it could not be read or opened, usageError for bad
// arguments. Nothing reaches `out` before the open has succeeded, so a failure leaves it empty.
int tabela(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    bool csv = false;
    std::string path;
    for (const auto& a : args) {
        // A second --csv fails this test and is refused below as an unknown option. A lone "-"
        // counts as a path.
        if (a == "--csv" && !csv) {
            csv = true;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            err << "orv tabela: opção desconhecida: " << a << "\n";
            return usageError;
        } else if (path.empty()) {
            path = a;
        } else {
            err << "orv tabela: só uma tabela pode ser dada\n";
            return usageError;
        }
    }
    if (path.empty()) {
        err << "orv tabela: indique a tabela\n";
        return usageError;
    }
    const size_t slash = path.rfind('/');
    // "T.DB" gives ".", "/T.DB" gives "/", and "a/b/T.DB" gives "a/b". The root needs its own
    // case, since the text before its slash is empty.
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // "T.DB" becomes "T", the stem to which readTable adds its extensions. A name that is just
    // ".db" is too short to be cut and stays whole.
    if (name.size() > 3 && paradox::sameName(std::string_view(name).substr(name.size() - 3), ".db"))
        name.resize(name.size() - 3);
    // A path ending in a slash arrives here with an empty name.
    if (name.empty() || name == "." || name == "..") {
        err << "orv tabela: não é o nome de uma tabela: " << path << "\n";
        return usageError;
    }
    std::vector<std::string> names, contents;
    if (const paradox::Status s = readTable(dir, name, names, contents); !s) {
        err << "orv tabela: " << s.message() << "\n";
        return 1;
    }
    paradox::MemoryFolder folder(dir);
    for (size_t i = 0; i < names.size(); ++i)
        folder.add(names[i], contents[i]);
    paradox::Table t;
    if (const paradox::Status s = t.open(folder, name); !s) {
        err << "orv tabela: " << s.message() << "\n";
        return 1;
    }
    // The JSON names the file as it was found on disk, which may differ from what was typed.
    out << (csv ? asCsv(t) : asJson(t, names.front()));
    return 0;
}

} // namespace orv::cli
