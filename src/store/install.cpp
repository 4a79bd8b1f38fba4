/*
 * Brings a data folder to a usable state by adding what it lacks. installFolder creates the folder
 * and lists it, then installTables creates the absent tables and installSupport copies the absent
 * support files. Both write to one InstallReport, whose problems decide the outcome, and to one
 * blocked list of what a write-protected folder kept them from adding. The tables are opened as a
 * last test only when no problem was found, so that step has to stay after the others.
 */
#include "store/install.h"

#include "paradox/files.h"
#include "paradox/names.h"
#include "store/data_module.h"
#include "store/quiet_prompter.h"
#include "store/schema.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <map>
#include <system_error>
#include <unistd.h>

namespace orv::store {

namespace fs = std::filesystem;
using paradox::Status;

namespace {

std::string upper(std::string_view s) { return paradox::upperCase(s); }

// The entries of a folder by upper-case name: table files are matched
// without regard to case. A folder that cannot be listed is an error: taking
// it for empty would create tables over the ones that are there.
Status entries(const fs::path& dir, std::map<std::string, std::string>& out)
{
    out.clear();
    std::vector<std::string> names;
    // Permission failures get their own code and a hint the user can act on; other errors carry
    // the system's message.
    if (const auto r = paradox::files::listDir(dir.string(), names); !r)
        return Status::error(r.error == EACCES || r.error == EPERM ? Status::Code::ReadOnly : Status::Code::IoError,
                             (r.error == EACCES || r.error == EPERM
                                  ? "Permissão negada para ler a pasta " + dir.string() +
                                        ". Dê ao usuário permissão de leitura nela (por exemplo: chmod u+rwx \"" +
                                        dir.string() + "\") e execute a instalação de novo; nada foi alterado."
                                  : "Não foi possível ler a pasta " + dir.string() + " (" +
                                        paradox::files::systemMessage(r.error) + "); nada foi alterado."));
    // The key is the upper-case name, so a.db and A.DB count as one file; emplace keeps the first
    // spelling met.
    for (const auto& n : names)
        out.emplace(upper(n), n);
    return Status::ok();
}

// Derives a table's file set from its definition: .MB is listed once however many memo fields
// there are, .XG0 and .YG0 only with a secondary index. installTables compares this set with the
// folder, so a file left out here would be noticed neither as present nor as missing.
std::vector<std::string> filesOf(const TableSchema& s)
{
    const std::string base(s.name);
    std::vector<std::string> files{base + ".DB", base + ".PX"};
    for (const auto& f : s.def.fields)
        if (f.type == paradox::FieldType::Memo) {
            files.push_back(base + ".MB");
            break;
        }
    if (!s.def.secondaryIndex.empty()) {
        files.push_back(base + ".XG0");
        files.push_back(base + ".YG0");
    }
    return files;
}

std::string joined(const std::vector<std::string>& v)
{
    std::string out;
    for (const auto& s : v)
        out += (out.empty() ? "" : ", ") + s;
    return out;
}

std::string reason(const std::error_code& ec) { return paradox::files::systemMessage(ec.value()); }

// `blocked`: the folder cannot be written; what is missing is only listed.
void installTables(const fs::path& dir, const std::map<std::string, std::string>& present, InstallReport& r,
                   std::vector<std::string>& blocked, bool writable)
{
    // Three cases, tested in this order: the data file is there and the table is kept; other files
    // are there without it and that is a problem; nothing is there and the table is new. Creating
    // before the second test would put an empty data file beside an old index or memo file.
    for (const auto& s : schema()) {
        std::vector<std::string> have, missing;
        for (const auto& f : filesOf(s))
            (present.count(upper(f)) ? have : missing).push_back(f);
        const std::string data = std::string(s.name) + ".DB";
        if (present.count(upper(data))) {
            // The data is there: kept. A missing index is rebuilt from it when
            // the tables are opened below; a missing memo file is reported then.
            r.lines.push_back("Mantida a tabela existente " + std::string(s.name) + " (" + joined(have) + ").");
            continue;
        }
        if (!have.empty()) {
            // The data file alone is gone: an empty one would lose the answers.
            r.problems.push_back("A tabela " + std::string(s.name) + " está incompleta: falta o arquivo " + data +
                                 ". Restaure-o do arquivo de envio (ZIP) ou de uma cópia de segurança; os arquivos "
                                 "existentes (" +
                                 joined(have) + ") foram mantidos.");
            continue;
        }
        // No file of the table exists at this point, so create has nothing to overwrite. In a
        // protected folder the name goes to blocked, which installFolder reports in one message.
        if (!writable) {
            blocked.emplace_back(s.name);
            continue;
        }
        const Status st = paradox::Table::create(dir.string(), s.def);
        if (st)
            r.lines.push_back("Criada a tabela " + std::string(s.name) + " (" + joined(missing) + ").");
        else
            r.problems.push_back(st.message());
    }
}

// Copies through a temporary name so that an interrupted copy never leaves
// a truncated support file that a later run would keep.
bool copyOne(const fs::path& from, const fs::path& to, std::string& why)
{
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    if (ec) {
        why = reason(ec);
        return false;
    }
    // The temporary file sits in the target's own folder, so the rename stays on one file system
    // and puts the finished file in place in one step. The process id keeps two installs running
    // at once apart: process 4711 copies a.txt through .instalando.a.txt.4711.
    const fs::path tmp = to.parent_path() / (".instalando." + to.filename().string() + "." + std::to_string(getpid()));
    fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(tmp, to, ec);
    if (ec) {
        // A separate error_code, so that a failed clean-up does not replace the reason the copy
        // failed.
        std::error_code ignored;
        fs::remove(tmp, ignored);
        why = reason(ec);
        return false;
    }
    return true;
}

void installSupport(const fs::path& dir, const fs::path& share, InstallReport& r, std::vector<std::string>& blocked,
                    bool writable)
{
    std::error_code ec;
    if (!fs::is_directory(share, ec)) {
        r.problems.push_back("A pasta dos arquivos de apoio do programa não foi encontrada: " + share.string() + ".");
        return;
    }
    // When the data folder is the support folder itself, the files are already in place.
    if (fs::equivalent(share, dir, ec))
        return;
    // The tree is listed in full before the first copy, so new files cannot turn up in the walk if
    // the data folder lies inside the support folder. Paths are relative to share: sub/a.txt ends
    // up as sub/a.txt under dir.
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(share, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file())
            files.push_back(fs::relative(it->path(), share));
    // Directory iteration has no fixed order; sorting gives the report a stable one.
    std::sort(files.begin(), files.end());
    // An error ends the walk early and leaves a partial list, so nothing is copied from it.
    if (ec) {
        r.problems.push_back("Não foi possível ler a pasta " + share.string() + ": " + reason(ec) + ".");
        return;
    }
    // Keeps the listing of each target folder, so a folder with many support files is not read
    // again for each one.
    std::map<fs::path, std::map<std::string, std::string>> listed;
    for (const auto& rel : files) {
        const fs::path target = dir / rel;
        const fs::path parent = target.parent_path();
        if (!listed.count(parent)) {
            std::error_code missing;
            if (fs::exists(parent, missing)) {
                if (Status st = entries(parent, listed[parent]); !st) {
                    r.problems.push_back(st.message());
                    listed[parent] = {};
                    continue;
                }
            } else {
                // A folder that does not exist holds nothing yet; copyOne creates it along with
                // the first file.
                listed[parent] = {};
            }
        }
        if (listed[parent].count(upper(rel.filename().string())))
            continue; // already there (perhaps changed by the user): kept
        if (!writable) {
            blocked.push_back(rel.string());
            continue;
        }
        std::string why;
        if (copyOne(share / rel, target, why))
            r.lines.push_back("Copiado " + rel.string() + ".");
        else
            r.problems.push_back("Não foi possível copiar " + rel.string() + ": " + why + ".");
    }
}

} // namespace

Status installFolder(const std::string& folder, const std::string& support, InstallReport& report)
{
    const fs::path dir(folder);
    std::error_code ec;
    // An existing folder is not an error here. The is_directory test below also covers a plain
    // file that has the folder's name.
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        const std::string msg = "Não foi possível criar a pasta de dados \"" + folder +
                                "\": " + (ec ? reason(ec) : std::string("existe um arquivo com esse nome")) + ".";
        report.problems.push_back(msg);
        return Status::error(Status::Code::IoError, msg);
    }
    std::map<std::string, std::string> present;
    if (Status st = entries(dir, present); !st) {
        report.problems.push_back(st.message());
        return st;
    }
    // A folder that cannot be written gets one message, not one per file.
    const bool writable = ::access(dir.c_str(), W_OK | X_OK) == 0;
    // Filled by both installers with what they would have added; it stays empty when the folder is
    // writable.
    std::vector<std::string> blocked;
    installTables(dir, present, report, blocked, writable);
    installSupport(dir, fs::path(support), report, blocked, writable);
    // Either branch adds a problem, so a protected folder skips the opening test and ends in an
    // error even when it is complete.
    if (!blocked.empty())
        report.problems.insert(
            report.problems.begin(),
            "A pasta de dados \"" + folder +
                "\" está protegida contra gravação; nada foi criado nela. Falta(m): " + joined(blocked) + ".");
    else if (!writable)
        // Complete, but no answer could ever be posted there.
        report.problems.push_back("A pasta de dados \"" + folder +
                                  "\" está protegida contra gravação; as respostas não poderiam ser gravadas nela.");

    // The folder is only installed when the program can open it.
    if (report.problems.empty()) {
        // What the open has to tell comes back as notices and goes into lines, not problems, so it
        // does not make the install fail.
        QuietPrompter quiet;
        TDataModuleORV dm(quiet);
        if (const Status st = dm.open(folder); !st)
            report.problems.push_back(st.message());
        else if (!dm.notices().empty())
            report.lines.push_back(dm.notices());
    }
    if (report.problems.empty())
        return Status::ok();
    std::string msg = "A instalação em \"" + folder + "\" não está completa:";
    for (const auto& p : report.problems)
        msg += "\n" + p;
    return Status::error(Status::Code::IoError, msg);
}

} // namespace orv::store
