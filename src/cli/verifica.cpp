// `orv verifica ARQUIVO.zip`: says whether a received submission archive is
// complete and sound, by exactly the reading and the checks of `orv lote`:
// the archive is read in memory by the safe reader (bare names, no
// duplicates, size and entry limits, CRC), each of the 23 table files must be
// there and each table must open from memory with its indexes. Nothing is
// written to disk.
// Exit 0: sound; 1: damaged or incomplete (the reason on its own line);
// 2: not an archive, or the file cannot be read.
#include "cli/commands.h"
#include "receive/batch.h"
#include "submit/archive.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::cli {

namespace {

constexpr const char* usageText = "uso: orv verifica ARQUIVO.zip\n";

bool startsLikeZip(const char* head, std::size_t n)
{
    // A local file header, or the end record of an archive with no entry.
    return n >= 4 && head[0] == 'P' && head[1] == 'K' &&
           ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6));
}

// "" when `path` is a regular file that starts as a ZIP does, else what it is.
// Opened without blocking, so that a FIFO in its place does not hang.
std::string probe(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? "arquivo não encontrado: " + path
                               : "não foi possível ler " + path + ": " + std::strerror(errno);
    struct stat st {};
    std::string why;
    char head[4] = {};
    if (::fstat(fd, &st) != 0)
        why = "não foi possível ler " + path;
    else if (S_ISDIR(st.st_mode))
        why = path + " é uma pasta, não um arquivo";
    else if (!S_ISREG(st.st_mode))
        why = path + " não é um arquivo comum (FIFO, dispositivo ou soquete)";
    else if (const ssize_t n = ::pread(fd, head, sizeof head, 0); n < 0)
        why = "não foi possível ler " + path + ": " + std::strerror(errno);
    else if (!startsLikeZip(head, static_cast<std::size_t>(n)))
        why = path + " não é um arquivo ZIP";
    ::close(fd);
    return why;
}

} // namespace

int verifica(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1 || (!args[0].empty() && args[0][0] == '-')) {
        err << "orv verifica: indique um arquivo\n" << usageText;
        return 2;
    }
    const std::string& path = args[0];
    if (const std::string why = probe(path); !why.empty()) {
        err << "orv verifica: " << why << "\n";
        return 2;
    }
    const receive::Outcome o = receive::processFile(path);
    if (o.situation == receive::Situation::Refused) {
        out << path << ": incompleto ou danificado\n" << o.reason << "\n";
        return 1;
    }
    out << path << ": completo e íntegro (" << submit::archiveFiles().size() << " arquivos)\n";
    out << "NUMCAD: " << o.numcad << "\nV028: " << o.cnpj << "\nTIPO_FORM: " << o.formType << "\nV021: " << o.name
        << "\n";
    if (!o.reason.empty())
        out << "observação: " << o.reason << "\n";
    return 0;
}

} // namespace orv::cli
