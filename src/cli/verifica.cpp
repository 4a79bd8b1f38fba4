// `orv verifica ARQUIVO.zip`: says whether a received submission archive is
// complete and sound. The archive is read in memory by the safe reader
// (bare names, no duplicates, size and entry limits, CRC); each of the 23
// table files must be there, and each table must open in the engine from a
// private temporary folder, into which only the expected names are written.
// Exit 0: sound; 1: damaged or incomplete (each problem on its own line);
// 2: not an archive, or the file cannot be read.
#include "archive/zip_reader.h"
#include "cli/commands.h"
#include "paradox/names.h"
#include "paradox/table.h"
#include "store/schema.h"
#include "submit/archive.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <unistd.h>

namespace orv::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* usageText = "uso: orv verifica ARQUIVO.zip\n";

// A folder of this run's own, removed with everything in it at the end.
struct PrivateFolder {
    std::string path;
    PrivateFolder()
    {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec)
            base = "/tmp";
        std::string pattern = (base / "orv-verifica-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~PrivateFolder()
    {
        std::error_code ec;
        if (!path.empty())
            fs::remove_all(path, ec);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
};

bool sameName(const std::string& a, const std::string& b) { return paradox::sameName(a, b); }

bool startsLikeZip(const std::string& bytes)
{
    // A local file header, or the end record of an archive with no entry.
    return bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K' &&
           ((bytes[2] == 3 && bytes[3] == 4) || (bytes[2] == 5 && bytes[3] == 6));
}

} // namespace

int verifica(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1 || (!args[0].empty() && args[0][0] == '-')) {
        err << "orv verifica: indique um arquivo\n" << usageText;
        return 2;
    }
    const std::string path = args[0];
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        err << "orv verifica: arquivo não encontrado: " << path << "\n";
        return 2;
    }
    std::string head(4, '\0');
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            err << "orv verifica: não foi possível ler " << path << "\n";
            return 2;
        }
        in.read(head.data(), 4);
        head.resize(static_cast<std::size_t>(in.gcount()));
    }
    if (!startsLikeZip(head)) {
        err << "orv verifica: " << path << " não é um arquivo ZIP\n";
        return 2;
    }

    const archive::ReadResult read = archive::readArchiveFile(path);
    if (!read.ok) {
        out << path << ": danificado\n"
            << "estrutura do arquivo: " << read.reason << "\n";
        return 1;
    }

    std::vector<std::string> problems;
    const std::vector<std::string>& expected = submit::archiveFiles();
    for (const std::string& name : expected)
        if (!read.archive.find(name))
            problems.push_back(name + ": ausente");
    for (const archive::Entry& e : read.archive.entries) {
        bool known = false;
        for (const std::string& name : expected)
            known = known || sameName(e.name, name);
        if (!known)
            problems.push_back(e.name + ": entrada inesperada");
    }

    PrivateFolder folder;
    if (folder.path.empty()) {
        err << "orv verifica: não foi possível criar uma pasta temporária\n";
        return 2;
    }
    for (const std::string& name : expected) {
        const archive::Entry* e = read.archive.find(name);
        if (!e)
            continue;
        std::ofstream file(folder.path + "/" + name, std::ios::binary | std::ios::trunc);
        file.write(e->bytes.data(), static_cast<std::streamsize>(e->bytes.size()));
        if (!file) {
            err << "orv verifica: não foi possível gravar na pasta temporária " << folder.path << "\n";
            return 2;
        }
    }

    std::string numcad, cnpj, type, name;
    for (const store::TableSchema& s : store::schema()) {
        paradox::Table t;
        const paradox::Status st = t.open(folder.path, std::string(s.fileName), &s.def.fields);
        if (!st) {
            problems.push_back(std::string(s.name) + ": " + st.message());
            continue;
        }
        if (s.id == store::TableId::Cad) {
            if (t.isEmpty()) {
                problems.push_back("T_CAD: a tabela não contém questionário");
            } else {
                t.first();
                numcad = t.asString("NUMCAD");
                cnpj = t.asString("V028");
                type = t.asString("TIPO_FORM");
                name = t.asString("V021");
            }
        }
        t.close();
    }

    if (!problems.empty()) {
        out << path << ": incompleto ou danificado\n";
        for (const std::string& p : problems)
            out << p << "\n";
        return 1;
    }
    out << path << ": completo e íntegro (" << expected.size() << " arquivos)\n";
    out << "NUMCAD: " << numcad << "\nV028: " << cnpj << "\nTIPO_FORM: " << type << "\nV021: " << name << "\n";
    return 0;
}

} // namespace orv::cli
